#pragma once

namespace engine {

/// SIGTERM, SIGINT and SIGHUP as a request to quit: the first one is remembered and the hosts turn
/// it into the application's normal quit (saves and the last upload included) at their next step.
/// A second one while that quit is pending is ignored (signals come in bursts); a third, or any
/// once the quit has had kQuitSeconds, ends the process the default way.
class QuitSignals {
public:
    /// Further quit signals that are ignored while the quit is pending.
    static constexpr int kIgnoredRepeats = 1;
    /// Seconds after the first signal from which any further one ends the process at once.
    static constexpr double kQuitSeconds = 5.0;

    /// Installs the handlers (idempotent). The game's executable calls it once its host exists, so
    /// that these handlers replace any the window library put in place.
    static void Install();
    /// The signal that asked to quit, 0 when none came.
    static int Pending();
    /// Puts the default handlers back and forgets a pending signal (tests).
    static void ResetForTests();
};

}  // namespace engine
