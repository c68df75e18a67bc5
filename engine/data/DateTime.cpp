/*
 * Turns a count of 100 ns ticks into calendar parts and back, does arithmetic on it, and reads and
 * writes it as ISO text. Calendar input goes through PartsToTicks and DaysBefore, while Split does
 * the reverse for the date getters, AddMonths and IsoText. Tick arithmetic ends in the constructor
 * that clamps, so results stay in range. The current time and zone offsets come from Clock, so an
 * injected provider also changes the conversions, the zone suffix and ParseIso. A value holds
 * ticks and a kind but no offset: for a Local value the offset is looked up again each time it is
 * needed.
 */
#include "engine/data/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/data/Clock.h"

namespace engine {

namespace {

constexpr int64_t kTicksPerDay = TimeSpan::TicksPerDay;
constexpr int kDaysPer400Years = 146097;
constexpr int kDaysPer100Years = 36524;
constexpr int kDaysPer4Years = 1461;
// Entry m is the number of days before month m + 1, so entry 12 is the whole year and table[m] -
// table[m - 1] is the length of month m.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

int64_t Clamp(int64_t ticks)
{
    if (ticks < 0) return 0;
    if (ticks > DateTime::MaxTicks) return DateTime::MaxTicks;
    return ticks;
}

// Two numbers can overflow only when they have the same sign, so the sign of b tells which end was
// passed. The DateTime constructor then clamps the result to the calendar range.
int64_t SaturatingAdd(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
    return r;
}

bool LeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Days from 0001-01-01 to the first of the given month; the parts must be valid.
int64_t DaysBefore(int year, int month, int day)
{
    const int* table = LeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    // Whole years before this one, with their leap days. For 1970-01-01, y is 1969: 718685 + 492 -
    // 19 + 4 = 719162 days, which is UnixEpochTicks once multiplied by the ticks of a day.
    const int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + table[month - 1] + day - 1;
}

struct YearMonthDay {
    int year, month, day, dayOfYear;
};

// Peels off 400-, 100-, 4- and 1-year blocks from the day number. 2000-12-31 is day 730484: y400 =
// 4 leaves 146096, y100 comes out as 4 and is cut to 3, y4 = 24 leaves 1460, y1 is cut from 4 to 3
// and leaves 365. That is year 1600 + 300 + 96 + 3 + 1, day 366.
YearMonthDay Split(int64_t ticks)
{
    int n = static_cast<int>(ticks / kTicksPerDay);
    const int y400 = n / kDaysPer400Years;
    n -= y400 * kDaysPer400Years;
    int y100 = n / kDaysPer100Years;
    if (y100 == 4) y100 = 3;  // the last day of a 400-year cycle
    n -= y100 * kDaysPer100Years;
    const int y4 = n / kDaysPer4Years;
    n -= y4 * kDaysPer4Years;
    int y1 = n / 365;
    if (y1 == 4) y1 = 3;  // the last day of a leap year
    n -= y1 * 365;
    YearMonthDay r{};
    r.year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
    r.dayOfYear = n + 1;
    // The fourth year of a 4-year block is a leap year, except in the last block of a century (y4
    // is 24), where it is one only in the fourth century of the cycle.
    const int* table = (y1 == 3 && (y4 != 24 || y100 == 3)) ? kDaysToMonth366 : kDaysToMonth365;
    // n / 32 never overshoots because no month has more than 31 days, so the loop only has to step
    // forward. It stops at 12 at the latest, since n is below table[12].
    int m = (n >> 5) + 1;
    while (n >= table[m]) ++m;
    r.month = m;
    r.day = n - table[m - 1] + 1;
    return r;
}

// The checks must come before DaysBefore, which indexes its table by month unchecked. Hour 24 and
// second 60 are refused.
std::optional<int64_t> PartsToTicks(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > DateTime::DaysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    if (millisecond < 0 || millisecond > 999) return std::nullopt;
    return DaysBefore(year, month, day) * kTicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
           second * TimeSpan::TicksPerSecond + int64_t(millisecond) * TimeSpan::TicksPerMillisecond;
}

// Adds value units of msPerUnit milliseconds, rounded to whole milliseconds half away from zero.
DateTime AddScaled(const DateTime& dt, double value, double msPerUnit)
{
    // NaN fails every comparison below and would reach the integer cast, so it leaves the date
    // unchanged.
    if (std::isnan(value)) return dt;
    // The cast further down cuts toward zero, so the half added here makes it round: 2.5 ms
    // becomes 3.0 and then 3, -2.5 ms becomes -3.0 and then -3.
    const double ms = value * msPerUnit + (value >= 0 ? 0.5 : -0.5);
    constexpr double limit = 315537897600000.0;  // the whole range in milliseconds
    // Checked before the cast, because converting a double too large for int64_t is undefined.
    // Infinities end here too, and the later multiplication to ticks cannot overflow.
    if (ms >= limit) return DateTime(DateTime::MaxTicks, dt.Kind());
    if (ms <= -limit) return DateTime(0, dt.Kind());
    return dt.AddTicks(static_cast<int64_t>(ms) * TimeSpan::TicksPerMillisecond);
}

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : mTicks(Clamp(ticks)), mKind(kind) {}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind) : DateTime(year, month, day, 0, 0, 0, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind)
{
}

// Invalid parts give tick 0 but keep the requested kind, so the result looks like a real
// 0001-01-01. Use TryFromParts where the two must be told apart.
DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : mTicks(PartsToTicks(year, month, day, hour, minute, second, millisecond).value_or(0)), mKind(kind)
{
}

std::optional<DateTime> DateTime::TryFromParts(int year, int month, int day, int hour, int minute, int second,
                                               int millisecond, DateTimeKind kind)
{
    const auto ticks = PartsToTicks(year, month, day, hour, minute, second, millisecond);
    if (!ticks) return std::nullopt;
    return DateTime(*ticks, kind);
}

DateTime DateTime::Now()
{
    // The offset is looked up for the very instant that was read, so the clock is read once.
    return UtcNow().ToLocalTime();
}

DateTime DateTime::UtcNow()
{
    return DateTime(Clock::UtcNowTicks(), DateTimeKind::Utc);
}

DateTime DateTime::Today()
{
    return Now().Date();
}

bool DateTime::IsLeapYear(int year)
{
    return LeapYear(year);
}

int DateTime::DaysInMonth(int year, int month)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
    const int* table = LeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return table[month] - table[month - 1];
}

DateTime DateTime::SpecifyKind(DateTime value, DateTimeKind kind)
{
    // Only the label changes; no offset is applied. Use ToLocalTime or ToUniversalTime to convert.
    value.mKind = kind;
    return value;
}

// Year, Month, Day and DayOfYear each run the full Split, so code that needs several parts at once
// is better served by one Split, as in IsoText.
int DateTime::Year() const
{
    return Split(mTicks).year;
}
int DateTime::Month() const
{
    return Split(mTicks).month;
}
int DateTime::Day() const
{
    return Split(mTicks).day;
}
int DateTime::DayOfYear() const
{
    return Split(mTicks).dayOfYear;
}
int DateTime::Hour() const
{
    // Ticks are never negative, so the remainder lies in 0..23 without correction; the other time
    // getters and Date rely on the same.
    return static_cast<int>(mTicks / TimeSpan::TicksPerHour % 24);
}
int DateTime::Minute() const
{
    return static_cast<int>(mTicks / TimeSpan::TicksPerMinute % 60);
}
int DateTime::Second() const
{
    return static_cast<int>(mTicks / TimeSpan::TicksPerSecond % 60);
}
int DateTime::Millisecond() const
{
    return static_cast<int>(mTicks / TimeSpan::TicksPerMillisecond % 1000);
}

// Inside the class this method hides the enum of the same name, so the cast has to spell out `enum
// DayOfWeek`.
enum DayOfWeek DateTime::DayOfWeek() const
{
    // 0001-01-01 was a Monday.
    return static_cast<enum DayOfWeek>((mTicks / kTicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const
{
    return DateTime(mTicks - mTicks % kTicksPerDay, mKind);
}

TimeSpan DateTime::TimeOfDay() const
{
    return TimeSpan(mTicks % kTicksPerDay);
}

DateTime DateTime::Add(TimeSpan span) const
{
    return AddTicks(span.Ticks());
}

DateTime DateTime::Subtract(TimeSpan span) const
{
    // INT64_MIN has no positive counterpart, so negating it would overflow. Subtracting so large a
    // negative span passes the end of the range anyway.
    if (span.Ticks() == INT64_MIN) return DateTime(MaxTicks, mKind);
    return AddTicks(-span.Ticks());
}

DateTime DateTime::AddTicks(int64_t ticks) const
{
    return DateTime(SaturatingAdd(mTicks, ticks), mKind);
}

DateTime DateTime::AddMilliseconds(double milliseconds) const
{
    return AddScaled(*this, milliseconds, 1.0);
}
DateTime DateTime::AddSeconds(double seconds) const
{
    return AddScaled(*this, seconds, 1000.0);
}
DateTime DateTime::AddHours(double hours) const
{
    return AddScaled(*this, hours, 3600000.0);
}
DateTime DateTime::AddDays(double days) const
{
    return AddScaled(*this, days, 86400000.0);
}

DateTime DateTime::AddMonths(int months) const
{
    const YearMonthDay p = Split(mTicks);
    // Months counted from year 0, in 64 bits so that no int argument overflows. January of year 1
    // is 12 and December 9999 is 119999, hence the limits below. 2024-01-31 plus one month is
    // 24289, which gives 2024 and month 2, and the day is cut to 29.
    const int64_t index = int64_t(p.year) * 12 + (p.month - 1) + months;
    if (index < 12) return DateTime(0, mKind);
    if (index > 9999 * 12 + 11) return DateTime(MaxTicks, mKind);
    const int year = static_cast<int>(index / 12);
    const int month = static_cast<int>(index % 12) + 1;
    const int day = std::min(p.day, DaysInMonth(year, month));
    return DateTime(DaysBefore(year, month, day) * kTicksPerDay + mTicks % kTicksPerDay, mKind);
}

DateTime DateTime::AddYears(int years) const
{
    // Such a step leaves the range from any starting year, and stopping here keeps years * 12
    // within int.
    if (years > 10000 || years < -10000) return DateTime(years > 0 ? MaxTicks : 0, mKind);
    return AddMonths(years * 12);
}

DateTime DateTime::ToLocalTime() const
{
    if (mKind == DateTimeKind::Local) return *this;
    // An instant has exactly one offset, so this direction is never ambiguous. A value that is
    // already Local is returned above, so calling this twice does not shift it twice.
    return DateTime(SaturatingAdd(mTicks, Clock::LocalOffsetAtUtc(mTicks).Ticks()), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const
{
    if (mKind == DateTimeKind::Utc) return *this;
    // Here the ticks are wall time, so the other Clock lookup is needed. When clocks go back from
    // +2 to +1, 02:30 occurs twice and is read with +1, as 01:30 UTC; a value that came from 00:30
    // UTC therefore does not return to it.
    return DateTime(SaturatingAdd(mTicks, -Clock::LocalOffsetAtLocal(mTicks).Ticks()), DateTimeKind::Utc);
}

std::string DateTime::IsoText(int fractionDigits, bool trimFraction, bool withZone) const
{
    const YearMonthDay p = Split(mTicks);
    char buf[48];
    int n =
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day, Hour(), Minute(), Second());
    if (fractionDigits > 0) {
        int fraction = static_cast<int>(mTicks % TimeSpan::TicksPerSecond);
        // One tick is the seventh decimal of a second. With trimming, 120000 ticks lose four zeros
        // and become 12 with 3 digits, printed as ".012"; a whole second runs down to 0 digits and
        // prints no point.
        int digits = 7;
        if (trimFraction) {
            while (digits > 0 && fraction % 10 == 0) {
                fraction /= 10;
                --digits;
            }
        }
        if (digits > 0) n += std::snprintf(buf + n, sizeof buf - n, ".%0*d", digits, fraction);
    }
    std::string text(buf, n);
    if (!withZone) return text;
    if (mKind == DateTimeKind::Utc) {
        text += 'Z';
    } else if (mKind == DateTimeKind::Local) {
        // Offsets are written in whole minutes, truncated toward zero.
        const int64_t minutes = Clock::LocalOffsetAtLocal(mTicks).Ticks() / TimeSpan::TicksPerMinute;
        // The sign is printed separately from the size, because an offset of -30 minutes has 0
        // hours and would otherwise lose its minus: it gives "-00:30".
        const int64_t m = minutes < 0 ? -minutes : minutes;
        std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', int(m / 60), int(m % 60));
        text += buf;
    }
    return text;
}

std::string DateTime::ToIsoString() const
{
    return IsoText(7, true, true);
}

std::string DateTime::ToRoundTripString() const
{
    return IsoText(7, false, true);
}

std::string DateTime::ToSortableString() const
{
    return IsoText(0, false, false);
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text)
{
    size_t pos = 0;
    // Reads exactly count digits at pos. On failure neither pos nor out changes; on success pos
    // moves past them.
    auto digits = [&](int count, int& out) {
        if (pos + count > text.size()) return false;
        int v = 0;
        for (int i = 0; i < count; ++i) {
            const char c = text[pos + i];
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        pos += count;
        out = v;
        return true;
    };
    // Consumes c if it is next and otherwise leaves pos alone, so it serves both for required
    // separators and for testing optional ones.
    auto expect = [&](char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };
    int year, month, day, hour = 0, minute = 0, second = 0;
    if (!digits(4, year) || !expect('-') || !digits(2, month) || !expect('-') || !digits(2, day)) {
        return std::nullopt;
    }
    int64_t fractionTicks = 0;
    // The time is optional even when a zone follows: "2024-01-01Z" skips this block and is read as
    // midnight UTC.
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
        ++pos;
        if (!digits(2, hour) || !expect(':') || !digits(2, minute)) return std::nullopt;
        if (expect(':')) {
            if (!digits(2, second)) return std::nullopt;
            if (expect('.')) {
                int count = 0;
                // The first digit is worth a tenth of a second: ".25" adds 2 * 1000000 and 5 *
                // 100000, which is 2500000 ticks.
                int64_t scale = TimeSpan::TicksPerSecond;
                while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                    // Digits past the seventh are below one tick and are dropped.
                    if (count < 7) {
                        scale /= 10;
                        fractionTicks += (text[pos] - '0') * scale;
                    }
                    ++count;
                    ++pos;
                }
                if (count == 0) return std::nullopt;
            }
        }
    }
    const auto base = PartsToTicks(year, month, day, hour, minute, second, 0);
    if (!base) return std::nullopt;
    const int64_t ticks = *base + fractionTicks;
    if (pos == text.size()) return DateTime(ticks, DateTimeKind::Unspecified);

    int64_t offsetTicks = 0;
    if (text[pos] == 'Z' || text[pos] == 'z') {
        ++pos;
    } else if (text[pos] == '+' || text[pos] == '-') {
        const bool negative = text[pos] == '-';
        ++pos;
        int oh = 0, om = 0;
        if (!digits(2, oh)) return std::nullopt;
        // After a colon the minutes are required, so "+02:" fails, while "+02" and "+0200" both
        // pass.
        if (expect(':')) {
            if (!digits(2, om)) return std::nullopt;
        } else if (pos < text.size()) {
            if (!digits(2, om)) return std::nullopt;
        }
        if (oh > 14 || om > 59) return std::nullopt;
        offsetTicks = (int64_t(oh) * 60 + om) * TimeSpan::TicksPerMinute;
        if (negative) offsetTicks = -offsetTicks;
    } else {
        return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;
    // The text shows wall time at its own offset, so subtracting that gives UTC: 12:00+02:00 is
    // 10:00 UTC. The result is then in Clock's local zone, and the offset written in the text is
    // not kept.
    return DateTime(ticks - offsetTicks, DateTimeKind::Utc).ToLocalTime();
}

}  // namespace engine
