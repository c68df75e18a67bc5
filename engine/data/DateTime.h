#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/TimeSpan.h"

namespace engine {

/// What a DateTime's ticks are counted in.
enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

/// A calendar instant: 100 ns ticks since 0001-01-01 00:00 (proleptic Gregorian) and a kind.
/// Values stay within MinValue..MaxValue: arithmetic that would leave the range saturates.
class DateTime {
public:
    static constexpr int64_t MaxTicks = 3155378975999999999;       // 9999-12-31T23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621355968000000000;  // 1970-01-01

    /// The zero date 0001-01-01 00:00:00, unspecified kind.
    constexpr DateTime() = default;
    /// From ticks, clamped to 0..MaxTicks.
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    /// From calendar parts; parts out of range give the zero date (see TryFromParts).
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);
    /// From calendar parts, or none when a part is out of range (month 1-12, day of that month...).
    static std::optional<DateTime> TryFromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                                int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

    static constexpr DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    /// Local now (Clock's UTC now plus the local offset), kind Local.
    static DateTime Now();
    /// UTC now from Clock, kind Utc.
    static DateTime UtcNow();
    /// Local today at 00:00, kind Local.
    static DateTime Today();
    static bool IsLeapYear(int year);
    /// Days of a month (28-31); 0 for a month or year out of range.
    static int DaysInMonth(int year, int month);
    /// The same ticks with another kind.
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind);

    int64_t Ticks() const { return mTicks; }
    DateTimeKind Kind() const { return mKind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    enum DayOfWeek DayOfWeek() const;
    /// 1-366.
    int DayOfYear() const;
    /// 00:00 of the same day, same kind.
    DateTime Date() const;
    TimeSpan TimeOfDay() const;

    /// Arithmetic keeps the kind and saturates at MinValue/MaxValue. The double versions round to
    /// the nearest millisecond (half away from zero), as the game's timestamps expect.
    DateTime Add(TimeSpan span) const;
    DateTime Subtract(TimeSpan span) const;
    DateTime AddTicks(int64_t ticks) const;
    DateTime AddMilliseconds(double milliseconds) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddHours(double hours) const;
    DateTime AddDays(double days) const;
    /// Calendar months; the day is cut to the length of the target month (Jan 31 + 1 = Feb 28/29).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    /// Unspecified and UTC values are taken as UTC; the result is Local.
    DateTime ToLocalTime() const;
    /// Unspecified and Local values are taken as local wall time; the result is Utc.
    DateTime ToUniversalTime() const;

    /// ISO 8601 text of records: "yyyy-MM-ddTHH:mm:ss", then "." and up to 7 fraction digits with
    /// trailing zeros trimmed (none when whole), then "+HH:MM"/"-HH:MM" for Local, "Z" for Utc,
    /// nothing for Unspecified.
    std::string ToIsoString() const;
    /// Round-trip text ("o"): like ToIsoString but always 7 fraction digits.
    std::string ToRoundTripString() const;
    /// Sortable text ("s"): "yyyy-MM-ddTHH:mm:ss", no fraction, no zone.
    std::string ToSortableString() const;
    /// Reads "yyyy-MM-dd[(T| )HH:mm[:ss[.f...]]][Z|+HH:MM|-HH:MM|+HHMM|+HH]". A text with Z or an
    /// offset is converted to local time (kind Local); without one it stays Unspecified.
    /// None for anything else (trailing text, parts out of range).
    static std::optional<DateTime> ParseIso(std::string_view text);

    friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.mTicks - b.mTicks); }
    friend DateTime operator+(DateTime a, TimeSpan b) { return a.Add(b); }
    friend DateTime operator-(DateTime a, TimeSpan b) { return a.Subtract(b); }
    /// Comparisons look at the ticks only, not the kind.
    friend bool operator==(DateTime a, DateTime b) { return a.mTicks == b.mTicks; }
    friend auto operator<=>(DateTime a, DateTime b) { return a.mTicks <=> b.mTicks; }

private:
    std::string IsoText(int fractionDigits, bool trimFraction, bool withZone) const;

    int64_t mTicks = 0;
    DateTimeKind mKind = DateTimeKind::Unspecified;
};

}  // namespace engine
