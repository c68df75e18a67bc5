#pragma once
// A test-only player for the soak (--soak on the headless host): it buys and merges guns on the
// board, plays a battle every few minutes of game time, pauses and resumes the game, follows the
// first-run guide when it shows, and leaves any other window by its own buttons. Every minute of
// game time it prints what a long run must keep flat:
//   soak: minute M rss_kb R fds F saves S buys B merges G battles W pauses P stuck K
// and for every stage it wins, the stage's gold over the price the quick buy then asks.
// The shipped game never runs it.

#include <cstdint>
#include <cstdio>

#include <glm/vec2.hpp>

namespace engine {
class HeadlessHost;
}

namespace app {

class SoakPlayer {
public:
    explicit SoakPlayer(engine::HeadlessHost& host) : mHost(host) {}
    /// One frame's play, after the host's step.
    void Frame();

private:
    void PlayBattle();
    void PlayHall(double now);
    void Report(int minute);
    void ReportStageWon();

    engine::HeadlessHost& mHost;
    glm::vec2 mFinger{320.0f, 600.0f};
    bool mDown = false;
    double mNextAct = 0.0;
    double mNextBattle = 30.0;
    double mNextPause = 20.0;
    double mStuckSince = -1.0;
    int mMinute = 0;
    int mLastGuns = -1;
    int mLastStage = 0;
    uint64_t mBuys = 0, mMerges = 0, mBattles = 0, mPauses = 0, mStuck = 0;
};

}  // namespace app
