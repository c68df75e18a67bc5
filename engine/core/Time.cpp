/*
 * Reads and adjusts the one clock state shared by the process. Inside a fixed step the game delta
 * and game time switch to their fixed counterparts, so the same code can run in both kinds of
 * update; the unscaled and real-time values do not switch.
 */
#include "engine/core/Time.h"

#include "engine/core/Internal.h"

namespace engine {

TimeState& GetTimeState()
{
    // Built on the first call, so it is ready whichever caller comes first.
    static TimeState state;
    return state;
}

float Time::deltaTime()
{
    auto& t = GetTimeState();
    return t.inFixed ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime()
{
    return GetTimeState().unscaledDeltaTime;
}
float Time::time()
{
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble()
{
    auto& t = GetTimeState();
    return t.inFixed ? t.fixedTime : t.time;
}
float Time::unscaledTime()
{
    return static_cast<float>(GetTimeState().unscaledTime);
}
float Time::realtimeSinceStartup()
{
    return static_cast<float>(GetTimeState().realtime);
}
double Time::realtimeSinceStartupAsDouble()
{
    return GetTimeState().realtime;
}
float Time::timeScale()
{
    return GetTimeState().timeScale;
}
void Time::SetTimeScale(float scale)
{
    // The comparison is false for NaN too, which therefore also becomes 0.
    GetTimeState().timeScale = scale > 0.0f ? scale : 0.0f;
}
uint64_t Time::frameCount()
{
    return GetTimeState().frameCount;
}
float Time::fixedDeltaTime()
{
    return GetTimeState().fixedDeltaTime;
}
float Time::fixedTime()
{
    return static_cast<float>(GetTimeState().fixedTime);
}
uint64_t Time::fixedStepCount()
{
    return GetTimeState().fixedStepCount;
}
float Time::maximumDeltaTime()
{
    return GetTimeState().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float s)
{
    // Zero, negative or NaN input leaves the previous cap in place.
    if (s > 0.0f) GetTimeState().maximumDeltaTime = s;
}

}  // namespace engine
