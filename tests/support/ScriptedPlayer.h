#pragma once
// A scripted player for the booted game: it plays a battle the way a thumb does (finger down,
// thumb-sized drags that bring the sight onto the nearest live target, so the gun fires by
// itself), taps the tutorial's OK button when it shows, and leaves the result window through
// its own buttons. Used by the guide, round-trip and battle tests.

#include <functional>
#include <string>

#include <glm/vec2.hpp>

namespace gametest {

class GameWorld;

class ScriptedPlayer {
public:
    explicit ScriptedPlayer(GameWorld& world) : mWorld(world) {}

    /// Plays the open battle until it is decided (a result window or the revive offer shows);
    /// false, with a test failure, after maxFrames. Shooting stops while stopShooting holds.
    bool PlayBattle(int maxFrames = 60000, const std::function<bool()>& stopShooting = {});
    /// Plays for a number of frames (the battle may go on); false when it was decided meanwhile.
    bool PlayFrames(int frames);
    /// Keeps the finger up and lets frames run until pred holds (false after maxFrames).
    bool IdleUntil(const std::function<bool()>& pred, int maxFrames, const char* what);
    /// Leaves the result window by its button (the success window's close once it takes touches,
    /// the failure window's back) and runs until the hall is shown again and the battle is over.
    bool LeaveResult(int maxFrames = 3000);
    /// Gives the open battle up by the pause dialog's quit (declining a powerful-bullet offer that
    /// shows first) and leaves the result window: back in the hall with the battle over.
    bool QuitBattle(int maxFrames = 3000);

    /// OK taps on the tutorial.
    int okTaps() const { return mOkTaps; }

    /// True when the battle window is open and undecided (no revive offer showing).
    static bool InBattle();
    /// True when the object at path is active, visible and takes touches through its groups.
    static bool Touchable(const std::string& path);

private:
    void FingerUp();
    GameWorld& mWorld;
    glm::vec2 mFinger{320.0f, 700.0f};
    bool mDown = false;
    int mAimed = 0;
    int mOkTaps = 0;
    bool mPlayFor = false;
};

}  // namespace gametest
