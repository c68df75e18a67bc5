#pragma once

namespace engine {

/// SIGTERM, SIGINT and SIGHUP as a request to quit: the first one is remembered and the hosts turn
/// it into the application's normal quit (saves and the last upload included) at their next step; a
/// second one while that quit runs ends the process the default way.
class QuitSignals {
public:
    /// Installs the handlers (idempotent). The game's executable calls it once its host exists, so
    /// that these handlers replace any the window library put in place.
    static void Install();
    /// The signal that asked to quit, 0 when none came.
    static int Pending();
    /// Puts the default handlers back and forgets a pending signal (tests).
    static void ResetForTests();
};

}  // namespace engine
