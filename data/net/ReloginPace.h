#pragma once

#include <optional>

/// When a code-205 reply ("log in again") may start a LOGIN, so that a server answering 205 to
/// everything cannot drive a storm of them (each LOGIN makes the game send again, and every answer
/// would start another). A 205 while a re-login is on its way joins it. The first 205 after a
/// command was answered with another code logs in at once; once a re-login has succeeded, 205s
/// within the next minute wait a back-off that doubles from 1 s to 60 s. Times are seconds of one
/// clock the caller chooses. Main thread only.
class ReloginPace {
public:
    static constexpr double kQuietSeconds = 60.0;  ///< after a re-login, how long 205s back off
    static constexpr double kFirstBackOff = 1.0;
    static constexpr double kLongestBackOff = 60.0;

    /// A 205 came at `now`: the seconds to wait before the re-login starts, or none when one is
    /// already on its way (this one joins it).
    std::optional<double> OnCode205(double now);
    /// The re-login's LOGIN succeeded at `now`.
    void OnReloginSucceeded(double now);
    /// The re-login ended without a success and will not retry.
    void OnReloginGaveUp();
    /// A command other than LOGIN was answered with a code other than 205: the session works.
    void OnCommandAnswered();
    /// Back to the state of a new start.
    void Reset() { *this = ReloginPace(); }

private:
    bool mOnItsWay = false;
    bool mSucceededSinceAnswer = false;
    double mSucceededAt = 0.0;
    double mBackOff = kFirstBackOff;
};
