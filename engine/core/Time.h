#pragma once
#include <cstdint>

namespace engine {

/// Frame clock, filled by the Runtime. Game time is scaled by timeScale; real time never stops.
class Time {
public:
    /// Seconds of game time of this frame (fixedDeltaTime inside a fixed step).
    static float deltaTime();
    static float unscaledDeltaTime();
    /// Game time at the start of this frame (the fixed step's time inside a fixed step).
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    /// Real seconds since start-up (keeps running while paused or at time scale 0).
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float timeScale();
    /// Negative values are taken as 0.
    static void SetTimeScale(float scale);
    /// Frames started so far (1 during the first frame).
    static uint64_t frameCount();
    static float fixedDeltaTime();
    /// Game time of the last fixed step.
    static float fixedTime();
    /// Fixed steps run so far.
    static uint64_t fixedStepCount();
    /// Cap of one frame's game delta (default 1/3 s).
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
};

}  // namespace engine
