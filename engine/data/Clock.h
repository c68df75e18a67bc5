#pragma once
#include <cstdint>
#include <functional>

#include "engine/data/TimeSpan.h"

namespace engine {

/// The process-wide source of "now" and of the local time-zone offset. Defaults to the system
/// clock and zone; tests and the headless host inject their own. Safe to call from any thread.
class Clock {
public:
    /// UTC now as ticks since 0001-01-01 00:00 UTC.
    static int64_t UtcNowTicks();
    /// Replaces the UTC clock; the provider returns ticks since 0001-01-01 UTC. Empty = system.
    static void SetUtcNowProvider(std::function<int64_t()> provider);
    /// Pins the UTC clock to one instant (ticks since 0001-01-01 UTC).
    static void SetFixedUtcNow(int64_t utcTicks);
    /// Moves whatever UTC clock is in use (system, fixed or injected) on by delta.
    static void AdvanceUtc(TimeSpan delta);

    /// Local offset from UTC at a UTC instant (ticks since 0001-01-01 UTC).
    static TimeSpan LocalOffsetAtUtc(int64_t utcTicks);
    /// Local offset for a local wall-clock time: an ambiguous time (clocks turned back) takes the
    /// smaller (standard) offset, a time inside a gap (clocks turned forward) takes the offset before it.
    static TimeSpan LocalOffsetAtLocal(int64_t localTicks);
    /// A fixed local offset for every instant.
    static void SetFixedLocalOffset(TimeSpan offset);
    /// A local offset that depends on the UTC instant (summer time, historic zones). Empty = system.
    static void SetLocalOffsetProvider(std::function<TimeSpan(int64_t utcTicks)> provider);

    /// Back to the system clock and the system time zone.
    static void ResetToSystem();

    /// The system's UTC now, whatever is injected.
    static int64_t SystemUtcNowTicks();
    /// The system zone's offset at a UTC instant (localtime_r), cut to whole minutes.
    static TimeSpan SystemLocalOffsetAtUtc(int64_t utcTicks);
};

}  // namespace engine
