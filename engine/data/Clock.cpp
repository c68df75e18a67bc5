#include "engine/data/Clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace engine {

namespace {

constexpr int64_t kUnixEpochTicks = 621355968000000000;

struct ClockState {
    std::mutex mutex;
    std::function<int64_t()> utcNow;
    std::function<TimeSpan(int64_t)> localOffset;
};

ClockState& State()
{
    static ClockState state;
    return state;
}

int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

int64_t Clock::SystemUtcNowTicks()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count();
    return kUnixEpochTicks + FloorDiv(ns, 100);
}

TimeSpan Clock::SystemLocalOffsetAtUtc(int64_t utcTicks)
{
    const std::time_t seconds = static_cast<std::time_t>(FloorDiv(utcTicks - kUnixEpochTicks, TimeSpan::TicksPerSecond));
    std::tm parts{};
    if (localtime_r(&seconds, &parts) == nullptr) return TimeSpan(0);
    // Historic zones carry seconds (local mean time); offsets are shown and applied in whole minutes.
    const long minutes = parts.tm_gmtoff / 60;
    return TimeSpan(static_cast<int64_t>(minutes) * TimeSpan::TicksPerMinute);
}

int64_t Clock::UtcNowTicks()
{
    std::function<int64_t()> provider;
    {
        std::lock_guard lock(State().mutex);
        provider = State().utcNow;
    }
    return provider ? provider() : SystemUtcNowTicks();
}

void Clock::SetUtcNowProvider(std::function<int64_t()> provider)
{
    std::lock_guard lock(State().mutex);
    State().utcNow = std::move(provider);
}

void Clock::SetFixedUtcNow(int64_t utcTicks)
{
    SetUtcNowProvider([utcTicks] { return utcTicks; });
}

void Clock::AdvanceUtc(TimeSpan delta)
{
    std::lock_guard lock(State().mutex);
    std::function<int64_t()> before = State().utcNow;
    const int64_t ticks = delta.Ticks();
    State().utcNow = [before = std::move(before), ticks] { return (before ? before() : SystemUtcNowTicks()) + ticks; };
}

TimeSpan Clock::LocalOffsetAtUtc(int64_t utcTicks)
{
    std::function<TimeSpan(int64_t)> provider;
    {
        std::lock_guard lock(State().mutex);
        provider = State().localOffset;
    }
    return provider ? provider(utcTicks) : SystemLocalOffsetAtUtc(utcTicks);
}

TimeSpan Clock::LocalOffsetAtLocal(int64_t localTicks)
{
    // An offset o fits the wall time L when the zone gives o at the instant L - o. Try the
    // offsets in force a day either side and at L read as UTC: at most two fit (ambiguous hour).
    const int64_t probes[] = {localTicks, localTicks - TimeSpan::TicksPerDay, localTicks + TimeSpan::TicksPerDay};
    TimeSpan candidates[6];
    int count = 0;
    for (int64_t probe : probes) {
        const TimeSpan o = LocalOffsetAtUtc(probe);
        candidates[count++] = o;
        candidates[count++] = LocalOffsetAtUtc(localTicks - o.Ticks());
    }
    bool found = false;
    TimeSpan best;
    for (int i = 0; i < count; ++i) {
        const TimeSpan o = candidates[i];
        if (LocalOffsetAtUtc(localTicks - o.Ticks()) != o) continue;
        if (!found || o < best) best = o;
        found = true;
    }
    if (found) return best;
    // Inside a gap: take the offset in force before it (the instant a day earlier).
    return LocalOffsetAtUtc(localTicks - TimeSpan::TicksPerDay);
}

void Clock::SetFixedLocalOffset(TimeSpan offset)
{
    SetLocalOffsetProvider([offset](int64_t) { return offset; });
}

void Clock::SetLocalOffsetProvider(std::function<TimeSpan(int64_t)> provider)
{
    std::lock_guard lock(State().mutex);
    State().localOffset = std::move(provider);
}

void Clock::ResetToSystem()
{
    std::lock_guard lock(State().mutex);
    State().utcNow = nullptr;
    State().localOffset = nullptr;
}

}  // namespace engine
