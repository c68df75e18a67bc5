/*
 * Converts between date-times and seconds counted from 1970, compares days, and formats durations
 * and dates for display. The conversions work on ticks relative to one origin and read the local
 * clock where "now" is needed, so their seconds are comparable with each other but carry no time
 * zone. The duration formatters take a second count, raise negative values to 0 where the type is
 * signed, and pick a layout by size. They differ in when days appear, whether seconds are shown
 * and how short durations read, so they are not interchangeable.
 */
#include "framework/util/DateTimeUtil.h"

#include <climits>

#include "engine/data/Format.h"
#include "framework/util/LanguageUtil.h"

using engine::DateTime;
using engine::Format;
using engine::TimeSpan;

namespace {

constexpr int64_t kOriginTicks = DateTime::UnixEpochTicks;

int64_t NonNegative(int64_t sec)
{
    return sec < 0 ? 0 : sec;
}

// Ticks to whole seconds, ties to even, computed exactly on the integers.
int64_t RoundTicksToSeconds(int64_t ticks)
{
    // Division truncates toward zero, so a negative remainder is moved up by one second to make
    // whole the floor. For -1.5 s this gives whole -2 and rest 0.5 s.
    int64_t whole = ticks / TimeSpan::TicksPerSecond;
    int64_t rest = ticks % TimeSpan::TicksPerSecond;
    if (rest < 0) {
        rest += TimeSpan::TicksPerSecond;
        whole -= 1;
    }
    const int64_t half = TimeSpan::TicksPerSecond / 2;
    // On an exact half only an odd whole moves up: 2.5 s gives 2, 3.5 s gives 4 and -1.5 s gives
    // -2. Comparing with != 0 also catches negative odd values, whose remainder is -1.
    if (rest > half || (rest == half && (whole % 2) != 0)) {
        whole += 1;
    }
    return whole;
}

}  // namespace

DateTime DateTimeUtil::originTime()
{
    return DateTime(1970, 1, 1, 0, 0, 0);
}

double DateTimeUtil::ConvertToDouble(const DateTime& dateTime)
{
    return static_cast<double>(RoundTicksToSeconds(dateTime.Ticks() - kOriginTicks));
}

double DateTimeUtil::GetTimeNow()
{
    return ConvertToDouble(DateTime::Now());
}

// Drops the fraction where ConvertToDouble rounds, so the two can differ by one second for the
// same time: 10.7 s is 10 here and 11 there.
int DateTimeUtil::GetUnixTimestampByDateTime(const DateTime& time)
{
    const int64_t seconds = (time.Ticks() - kOriginTicks) / TimeSpan::TicksPerSecond;
    // The limit is checked in 64 bits before the cast; times past January 2038 stay at INT_MAX.
    if (seconds > INT_MAX) {
        return INT_MAX;
    }
    if (seconds < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(seconds);
}

DateTime DateTimeUtil::GetDateTime(double timeStamp)
{
    return originTime().AddSeconds(timeStamp);
}

double DateTimeUtil::GetTimeFix(const DateTime& time)
{
    return (DateTime::Now() - time).TotalSeconds();
}

bool DateTimeUtil::GetIsSameDay(const DateTime& time)
{
    return GetIsSameDay(time, DateTime::Now());
}

bool DateTimeUtil::GetIsSameDay(const DateTime& time, const DateTime& targetTime)
{
    return time.Year() == targetTime.Year() && time.Month() == targetTime.Month() && time.Day() == targetTime.Day();
}

DateTime DateTimeUtil::GetTomorrowZeroTime()
{
    return DateTime::Today().AddDays(1);
}

DateTime DateTimeUtil::GetNextMiddayTime(int fixDay)
{
    // The clock is read once so that the date and the hour belong to the same moment. At 11:59 the
    // result is today's noon; from 12:00 exactly it is tomorrow's, and fixDay is added after that
    // choice.
    const DateTime now = DateTime::Now();
    DateTime midday = now.Date().AddHours(12);
    if (now.Hour() >= 12) {
        midday = midday.AddDays(1);
    }
    return midday.AddDays(fixDay);
}

// Splits the duration, then leaves out leading units that are zero. With Symbol and Second, 89999
// gives "24:59:59" and 90000 gives "1:01:00:00".
std::string DateTimeUtil::SecondToString(uint32_t sec, TimeLanguage language, TimePrecision precision)
{
    const bool symbol = language == TimeLanguage::Symbol;
    if (!symbol && language != TimeLanguage::Character) {
        return "";
    }
    if (precision != TimePrecision::Minute && precision != TimePrecision::Second && precision != TimePrecision::Mutant) {
        return "";
    }
    uint32_t h = sec / 3600;
    uint32_t d = 0;
    if (sec >= 90000) {  // days start at 25 hours: 24:xx:xx still shows as hours
        d = sec / 86400;
        h %= 24;
    }
    // h was reduced to the hours within the day when d is set, so both parts must be subtracted to
    // leave the minutes.
    const uint32_t m = (sec - d * 86400 - h * 3600) / 60;
    const uint32_t s = sec % 60;
    if (d > 0) {
        // Mutant behaves like Minute once days are shown, dropping the seconds, but like Second
        // below that.
        if (precision == TimePrecision::Second) {
            return symbol ? Format("{0}:{1:D2}:{2:D2}:{3:D2}", d, h, m, s) : Format("{0}天{1}小时{2}分钟{3}秒", d, h, m, s);
        }
        return symbol ? Format("{0}:{1:D2}:{2:D2}", d, h, m) : Format("{0}天{1}小时{2}分钟", d, h, m);
    }
    if (h > 0) {
        if (precision == TimePrecision::Minute) {
            return symbol ? Format("{0:D2}:{1:D2}", h, m) : Format("{0}小时{1}分钟", h, m);
        }
        return symbol ? Format("{0:D2}:{1:D2}:{2:D2}", h, m, s) : Format("{0}小时{1}分钟{2}秒", h, m, s);
    }
    if (precision == TimePrecision::Minute) {
        return symbol ? Format("{0:D2}", m) : Format("{0}分钟", m);
    }
    return symbol ? Format("{0:D2}:{1:D2}", m, s) : Format("{0}分钟{1}秒", m, s);
}

std::string DateTimeUtil::SecondToString(int sec, TimeLanguage language, TimePrecision precision)
{
    // Negative values are raised to 0 before the cast; otherwise -1 would wrap to 4294967295
    // seconds.
    return SecondToString(static_cast<uint32_t>(NonNegative(sec)), language, precision);
}

// Hours keep counting past 24, so 90000 with Symbol and Second gives "25:00:00".
std::string DateTimeUtil::SecondToStringNoDay(uint32_t sec, TimeLanguage language, TimePrecision precision)
{
    const bool symbol = language == TimeLanguage::Symbol;
    if (!symbol && language != TimeLanguage::Character) {
        return "";
    }
    const uint32_t h = sec / 3600;
    const uint32_t m = (sec % 3600) / 60;
    const uint32_t s = sec % 60;
    switch (precision) {
    case TimePrecision::Minute:
        if (sec < 3600) {
            return symbol ? Format("{0:D2}", m) : Format("{0}分钟", m);
        }
        return symbol ? Format("{0:D2}:{1:D2}", h, m) : Format("{0}小时{1}分钟", h, m);
    case TimePrecision::Second:
    case TimePrecision::Mutant:
        if (sec < 3600) {
            if (symbol) {
                // Under an hour Mutant keeps a fixed zero hour in the symbol form: 90 gives
                // "00:01:30", against "01:30" for Second.
                return precision == TimePrecision::Mutant ? Format("00:{0:D2}:{1:D2}", m, s) : Format("{0:D2}:{1:D2}", m, s);
            }
            return Format("{0}分钟{1}秒", m, s);
        }
        return symbol ? Format("{0:D2}:{1:D2}:{2:D2}", h, m, s) : Format("{0}小时{1}分钟{2}秒", h, m, s);
    }
    // Reached only when precision holds a value outside the enum.
    return "";
}

std::string DateTimeUtil::SecondToStringNoDay(int sec, TimeLanguage language, TimePrecision precision)
{
    return SecondToStringNoDay(static_cast<uint32_t>(NonNegative(sec)), language, precision);
}

// Shows the two largest units and cuts off the rest: 3725 shows 01 hours and 02 minutes, without
// its 5 seconds.
std::string DateTimeUtil::SecondToStringForTreasureChests(int64_t sec)
{
    sec = NonNegative(sec);
    if (sec >= 3600) {
        return Format("{0:D2}小时 {1:D2}分钟", sec / 3600, (sec % 3600) / 60);
    }
    if (sec >= 60) {
        return Format("{0:D2}分钟 {1:D2}秒", (sec % 3600) / 60, sec % 60);
    }
    return Format("{0:D2}秒", sec % 60);
}

std::string DateTimeUtil::SecondToStringNoDayNoSecond(int64_t sec)
{
    sec = NonNegative(sec);
    if (sec >= 3600) {
        return Format("{0:D2}小时 {1:D2}分钟", sec / 3600, (sec % 3600) / 60);
    }
    // Anything under a minute, 0 included, reads as one minute without padding, whereas 60 gives
    // the padded "01" form.
    if (sec < 60) {
        return "1分钟";
    }
    return Format("{0:D2}分钟", (sec % 3600) / 60);
}

// Handles only durations of a full day or more itself; 86399 goes on to the hour form as 23 hours
// 59 minutes.
std::string DateTimeUtil::SecondToStringNoSecond(int64_t sec)
{
    sec = NonNegative(sec);
    if (sec >= 86400) {
        return Format("{0:D2}天 {1:D2}小时", sec / 86400, (sec % 86400) / 3600);
    }
    return SecondToStringNoDayNoSecond(sec);
}

// Days start at 24 hours here, not at 25 as in SecondToString, and seconds appear only below one
// hour.
std::string DateTimeUtil::SecondToStringForDay(int64_t sec)
{
    sec = NonNegative(sec);
    if (sec >= 86400) {
        return Format("{0:D2}天 {1:D2}小时", sec / 86400, (sec % 86400) / 3600);
    }
    if (sec / 3600 > 0) {
        return Format("{0:D2}小时 {1:D2}分钟", sec / 3600, (sec % 3600) / 60);
    }
    if (sec < 60) {
        return Format("{0:D2}秒", sec);
    }
    return Format("{0:D2}分钟 {1:D2}秒", (sec % 3600) / 60, sec % 60);
}

// Each part is tested separately, so a zero in the middle disappears too: 86460 gives one day and
// one minute with no hours. Leftover seconds are cut off.
std::string DateTimeUtil::SecondToStringNoSecondNoZero(int64_t sec)
{
    sec = NonNegative(sec);
    std::string text;
    if (sec >= 86400) {
        text += Format("{0}{1}", sec / 86400, LanguageUtil::GetLanguage("KEY_GIFT_DAY"));
    }
    const int64_t hours = (sec % 86400) / 3600;
    if (hours != 0) {
        text += Format("{0}{1}", hours, LanguageUtil::GetLanguage("KEY_GIFT_HOURS"));
    }
    if (sec % 3600 >= 60) {
        text += Format("{0}{1}", (sec % 3600) / 60, LanguageUtil::GetLanguage("KEY_GIFT_MINUTES"));
    }
    return text;
}

std::string DateTimeUtil::DateTimeToStringForChat(const DateTime& dTime)
{
    return Format("{0}/{1:D2}/{2:D2}  {3:D2}:{4:D2}:{5:D2} ", dTime.Year(), dTime.Month(), dTime.Day(), dTime.Hour(),
                  dTime.Minute(), dTime.Second());
}

std::string DateTimeUtil::DateTimeToAnnouncement(const DateTime& now)
{
    return Format("{0}-{1:D2}-{2:D2}", now.Year(), now.Month(), now.Day());
}
