#pragma once

#include <cstdint>
#include <functional>

/// Device vibration. The desktop stands in with a log line and a shake of the window.
class Vibrator {
public:
    using Sink = std::function<void(int64_t milliseconds)>;

    /// Vibrates for the duration (25 ms merge, 50 ms battle hit, 500 ms shake sort). Does not
    /// look at the player's switch: callers test CanPlayShakeEffect first, or use Shake.
    static void Vibrate(int64_t milliseconds);
    /// Vibrates only while the player's vibration switch is on.
    static void Shake(int64_t milliseconds);
    /// Replaces the vibrator service (tests); an empty sink puts the platform one back.
    static void SetSink(Sink sink);

private:
    static Sink& Service();
};
