#pragma once

#include <cstdint>
#include <string>

#include "engine/data/DateTime.h"

/// Game timestamps: seconds from 1970-01-01 00:00 to the local wall clock (no zone conversion),
/// day comparisons, next midnight and noon, and the duration and date texts shown to players.
class DateTimeUtil {
public:
    enum class TimeLanguage : int { Symbol = 0, Character = 1 };
    enum class TimePrecision : int { Minute = 0, Second = 1, Mutant = 2 };

    /// 1970-01-01 00:00:00 as a plain calendar value.
    static engine::DateTime originTime();

    /// Local seconds since the origin now, rounded to whole seconds (ties to even).
    static double GetTimeNow();
    /// Local seconds since the origin for a date-time, rounded to whole seconds (ties to even).
    static double ConvertToDouble(const engine::DateTime& dateTime);
    /// Whole seconds since the origin, truncated toward zero (clamped to the int range).
    static int GetUnixTimestampByDateTime(const engine::DateTime& time);
    /// The origin plus timeStamp seconds, to the nearest millisecond.
    static engine::DateTime GetDateTime(double timeStamp);
    /// Seconds from time to the local clock now (negative when time lies ahead).
    static double GetTimeFix(const engine::DateTime& time);
    /// True when time falls on today's local date.
    static bool GetIsSameDay(const engine::DateTime& time);
    /// True when both have the same year, month and day.
    static bool GetIsSameDay(const engine::DateTime& time, const engine::DateTime& targetTime);
    /// 00:00 of tomorrow (local).
    static engine::DateTime GetTomorrowZeroTime();
    /// 12:00 today when now is before noon, else 12:00 tomorrow; plus fixDay days.
    static engine::DateTime GetNextMiddayTime(int fixDay);

    /// Duration with days (days only from 25 hours on); "" for an unknown language or precision.
    static std::string SecondToString(uint32_t sec, TimeLanguage language, TimePrecision precision);
    /// As above; a negative duration shows as 0.
    static std::string SecondToString(int sec, TimeLanguage language, TimePrecision precision);
    /// Duration whose hours are never split into days.
    static std::string SecondToStringNoDay(uint32_t sec, TimeLanguage language, TimePrecision precision);
    /// As above; a negative duration shows as 0.
    static std::string SecondToStringNoDay(int sec, TimeLanguage language, TimePrecision precision);
    /// "HH小时 MM分钟", "MM分钟 SS秒" or "SS秒".
    static std::string SecondToStringForTreasureChests(int64_t sec);
    /// "HH小时 MM分钟", "MM分钟", or "1分钟" under a minute.
    static std::string SecondToStringNoDayNoSecond(int64_t sec);
    /// "DD天 HH小时", "HH小时 MM分钟", "MM分钟", or "1分钟" under a minute.
    static std::string SecondToStringNoSecond(int64_t sec);
    /// "DD天 HH小时", "HH小时 MM分钟", "MM分钟 SS秒" or "SS秒".
    static std::string SecondToStringForDay(int64_t sec);
    /// Days, hours and minutes each followed by its language text, zero parts left out; "" under a minute.
    static std::string SecondToStringNoSecondNoZero(int64_t sec);
    /// "yyyy/MM/dd  HH:mm:ss " (two blanks inside, one at the end).
    static std::string DateTimeToStringForChat(const engine::DateTime& dTime);
    /// "yyyy-MM-dd".
    static std::string DateTimeToAnnouncement(const engine::DateTime& now);
};
