#pragma once
#include <cstdint>
#include <string>

namespace engine {

/// A signed duration in 100 ns ticks.
class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10000;
    static constexpr int64_t TicksPerSecond = TicksPerMillisecond * 1000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;

    constexpr TimeSpan() = default;
    /// A span of exactly `ticks` 100 ns units.
    constexpr explicit TimeSpan(int64_t ticks) : mTicks(ticks) {}
    /// hours:minutes:seconds (each may be out of its usual range; the sum counts).
    TimeSpan(int hours, int minutes, int seconds);
    /// days.hours:minutes:seconds.
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    static constexpr TimeSpan Zero() { return TimeSpan(0); }
    static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
    static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }
    static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
    /// The From* helpers taking a double round to the nearest millisecond (half away from zero)
    /// and saturate at MinValue/MaxValue; NaN gives Zero.
    static TimeSpan FromDays(double days);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);

    constexpr int64_t Ticks() const { return mTicks; }
    /// Whole parts of the span (each signed like the span).
    int Days() const;
    int Hours() const;
    int Minutes() const;
    int Seconds() const;
    int Milliseconds() const;
    /// Totals as doubles (ticks multiplied by the per-tick factor).
    double TotalDays() const;
    double TotalMinutes() const;
    double TotalSeconds() const;
    double TotalMilliseconds() const;

    /// The absolute value (saturates for MinValue).
    TimeSpan Duration() const;
    TimeSpan Negate() const;
    /// Sum and difference saturate at MinValue/MaxValue instead of wrapping.
    TimeSpan Add(TimeSpan other) const;
    TimeSpan Subtract(TimeSpan other) const;

    /// Constant text "[-][d.]hh:mm:ss[.fffffff]", e.g. "08:05:00", "1.02:03:04.5000000".
    std::string ToString() const;

    friend TimeSpan operator+(TimeSpan a, TimeSpan b) { return a.Add(b); }
    friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return a.Subtract(b); }
    friend TimeSpan operator-(TimeSpan a) { return a.Negate(); }
    friend constexpr bool operator==(TimeSpan a, TimeSpan b) { return a.mTicks == b.mTicks; }
    friend constexpr auto operator<=>(TimeSpan a, TimeSpan b) { return a.mTicks <=> b.mTicks; }

private:
    int64_t mTicks = 0;
};

}  // namespace engine
