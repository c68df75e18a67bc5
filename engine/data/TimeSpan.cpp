/*
 * Builds, splits, combines and prints signed durations held as one 64-bit count of ticks. The
 * From* helpers share one rounding routine that clamps to the ends of the range, while the part
 * getters and totals are worked out from the tick count on each call. Add, Subtract, Negate and
 * Duration return a new span and stop at the limits, because signed overflow is undefined in C++.
 */
#include "engine/data/TimeSpan.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

namespace {

int64_t SaturatingAdd(int64_t a, int64_t b)
{
    int64_t r;
    // Overflow needs two operands of the same sign, so the sign of b alone tells which limit was
    // passed.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
    return r;
}

// Rounds value * msPerUnit to whole milliseconds, half away from zero, then to ticks.
TimeSpan Interval(double value, double msPerUnit)
{
    if (std::isnan(value)) return TimeSpan(0);
    // The cast below truncates toward zero, so adding a signed half first makes it round: -2.5 ms
    // becomes -3.0 and then -30000 ticks.
    const double ms = value * msPerUnit + (value >= 0 ? 0.5 : -0.5);
    constexpr double maxMs = static_cast<double>(INT64_MAX / TimeSpan::TicksPerMillisecond);
    // Both limits are tested before the cast, since converting an out-of-range double to int64_t
    // is undefined; they also keep the multiplication by ticks in range.
    if (ms >= maxMs) return TimeSpan::MaxValue();
    if (ms <= -maxMs) return TimeSpan::MinValue();
    return TimeSpan(static_cast<int64_t>(ms) * TimeSpan::TicksPerMillisecond);
}

}  // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds)
    : mTicks((int64_t(hours) * 3600 + int64_t(minutes) * 60 + seconds) * TicksPerSecond)
{
}

// Widening each part to 64 bits first keeps the products out of int arithmetic. 1 day, 2:03:04 and
// 500 ms make 93784 s, then 93784500 ms.
TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : mTicks(((int64_t(days) * 86400 + int64_t(hours) * 3600 + int64_t(minutes) * 60 + seconds) * 1000 + milliseconds) *
             TicksPerMillisecond)
{
}

TimeSpan TimeSpan::FromDays(double days)
{
    return Interval(days, 86400000.0);
}
TimeSpan TimeSpan::FromHours(double hours)
{
    return Interval(hours, 3600000.0);
}
TimeSpan TimeSpan::FromMinutes(double minutes)
{
    return Interval(minutes, 60000.0);
}
TimeSpan TimeSpan::FromSeconds(double seconds)
{
    return Interval(seconds, 1000.0);
}
TimeSpan TimeSpan::FromMilliseconds(double milliseconds)
{
    return Interval(milliseconds, 1.0);
}

int TimeSpan::Days() const
{
    return static_cast<int>(mTicks / TicksPerDay);
}
// Division and remainder truncate toward zero, so the parts of a negative span are negative or
// zero: -90 minutes gives Hours -1 and Minutes -30.
int TimeSpan::Hours() const
{
    return static_cast<int>((mTicks / TicksPerHour) % 24);
}
int TimeSpan::Minutes() const
{
    return static_cast<int>((mTicks / TicksPerMinute) % 60);
}
int TimeSpan::Seconds() const
{
    return static_cast<int>((mTicks / TicksPerSecond) % 60);
}
int TimeSpan::Milliseconds() const
{
    return static_cast<int>((mTicks / TicksPerMillisecond) % 1000);
}

// Totals are ticks times the per-tick factor (1.0 / ticks per unit), not ticks divided by the
// unit; the two can differ in the last bit.
double TimeSpan::TotalDays() const
{
    return static_cast<double>(mTicks) * (1.0 / TicksPerDay);
}
double TimeSpan::TotalMinutes() const
{
    return static_cast<double>(mTicks) * (1.0 / TicksPerMinute);
}
double TimeSpan::TotalSeconds() const
{
    return static_cast<double>(mTicks) * (1.0 / TicksPerSecond);
}
double TimeSpan::TotalMilliseconds() const
{
    return static_cast<double>(mTicks) * (1.0 / TicksPerMillisecond);
}

TimeSpan TimeSpan::Duration() const
{
    // The lowest tick count has no positive counterpart in 64 bits, so negating it would overflow.
    if (mTicks == INT64_MIN) return MaxValue();
    return TimeSpan(mTicks < 0 ? -mTicks : mTicks);
}

TimeSpan TimeSpan::Negate() const
{
    if (mTicks == INT64_MIN) return MaxValue();
    return TimeSpan(-mTicks);
}

TimeSpan TimeSpan::Add(TimeSpan other) const
{
    return TimeSpan(SaturatingAdd(mTicks, other.mTicks));
}

TimeSpan TimeSpan::Subtract(TimeSpan other) const
{
    // This operand cannot be negated for the addition below. From a non-negative span the true
    // result is past the maximum; from a negative one it fits, e.g. -1 tick gives exactly
    // INT64_MAX.
    if (other.mTicks == INT64_MIN) return mTicks >= 0 ? MaxValue() : TimeSpan(mTicks - INT64_MIN);
    return TimeSpan(SaturatingAdd(mTicks, -other.mTicks));
}

std::string TimeSpan::ToString() const
{
    // Work on the magnitude as unsigned so MinValue has a text too.
    const bool negative = mTicks < 0;
    const uint64_t t = negative ? 0 - static_cast<uint64_t>(mTicks) : static_cast<uint64_t>(mTicks);
    const uint64_t days = t / TicksPerDay;
    const uint64_t rest = t % TicksPerDay;
    const unsigned hours = static_cast<unsigned>(rest / TicksPerHour);
    const unsigned minutes = static_cast<unsigned>(rest / TicksPerMinute % 60);
    const unsigned seconds = static_cast<unsigned>(rest / TicksPerSecond % 60);
    const unsigned fraction = static_cast<unsigned>(rest % TicksPerSecond);
    char buf[64];
    int n = 0;
    if (negative) buf[n++] = '-';
    if (days != 0) n += std::snprintf(buf + n, sizeof buf - n, "%llu.", (unsigned long long)days);
    n += std::snprintf(buf + n, sizeof buf - n, "%02u:%02u:%02u", hours, minutes, seconds);
    // One second is 10,000,000 ticks, so seven zero-padded digits show the remainder exactly; 5000
    // ticks print as .0005000.
    if (fraction != 0) std::snprintf(buf + n, sizeof buf - n, ".%07u", fraction);
    return buf;
}

}  // namespace engine
