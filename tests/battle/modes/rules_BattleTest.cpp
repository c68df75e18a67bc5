// Whole battles on the small world, one per mode, checked against the kill log, the camera's
// nodes and the recorded event trace.

#include "tests/battle/support/BattleWorld.h"

#include "battle/modes/GameModeChallenge.h"
#include "battle/modes/GameModeGold.h"
#include "battle/modes/GameModeImp.h"
#include "battle/modes/GameModeLevel.h"
#include "battle/modes/GameModeTrain.h"

namespace {

using battle_test::BattleWorld;
using battle_test::WorldShape;

// Plays whole battles frame by frame and compares what they reported with the expected course.
// Each test writes the small world, boots the scene at a stage number, registers the events to
// trace and only then starts a battle, so that the first events are not lost. It then runs, with
// or without shooting, until an event has been seen often enough. The inherited fixture collects
// the results as it goes: kills, clock reports, camera positions at each sub-level's begin, and
// errors. A second fixture below measures the clocks of the timed modes against the frame time.
class BattleFlowTest : public BattleWorld {};

TEST_F(BattleFlowTest, LevelBattleAtStageTwoClearsNodesZeroToFourThenFinishes)
{
    WriteWorld();
    ASSERT_TRUE(BootScene(2));
    // A reference to the growing list, so later checks see the events added while the battle runs.
    // Events outside this set are not recorded.
    auto& trace = Trace({GameEvent::SUB_LEVEL_BEGIN, GameEvent::SUB_LEVEL_FINISH, GameEvent::PREPARE_TARGET_BOSS,
                         GameEvent::LEVEL_FINISH, GameEvent::GAME_FAILED});
    StartBattle(GamePlayType::Stage, GameModeType::Level);
    // Stops at the first LEVEL_FINISH; a battle that hangs fails here and prints how far it got.
    ASSERT_TRUE(RunShooting([&] { return Count("LEVEL_FINISH") == 1; })) << ::testing::PrintToString(trace);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"SUB_LEVEL_BEGIN 0", "SUB_LEVEL_FINISH 1", "SUB_LEVEL_BEGIN 1", "SUB_LEVEL_FINISH 1",
                                        "SUB_LEVEL_BEGIN 2", "SUB_LEVEL_FINISH 1", "SUB_LEVEL_BEGIN 3", "SUB_LEVEL_FINISH 1",
                                        "PREPARE_TARGET_BOSS", "SUB_LEVEL_BEGIN 4", "SUB_LEVEL_FINISH 1", "LEVEL_FINISH"}));
    // Each sub-level was shot from its own node of the chosen path.
    const int style = Director().CurrentStyle() + 1;
    ASSERT_EQ(mCameraAtBegin.size(), 5u);
    for (int n = 0; n < 5; ++n) {
        // The director counts styles from 0 and NodePos from 1, hence the + 1 in style.
        const glm::vec3 want = NodePos(style, Director().CurrentPath(), n);
        EXPECT_LT(glm::length(mCameraAtBegin[static_cast<size_t>(n)] - want), 1e-3f) << "node " << n;
    }
    // Health from the stage-2 formula: 2 x f + 0.5 and 10 x f + 0.5 with f = 1.0155 x 1.3.
    const float f = 1.0155f * 1.3f;
    // Four groups of three normal targets and one boss make 13 kills.
    ASSERT_EQ(mKills.size(), 4u * 3u + 1u);
    for (const auto& kill : mKills) {
        EXPECT_EQ(kill.type, kill.phase < 4 ? "normal" : "boss");
        // f is about 1.320, so a normal target has about 3.14 health and the boss about 13.70.
        // Phases 0 to 3 are the normal groups and phase 4 is the boss.
        EXPECT_FLOAT_EQ(kill.maxHP, (kill.phase < 4 ? 2.0f : 10.0f) * f + 0.5f);
    }
    EXPECT_EQ(GameModeBase::instance()->GetGameLevel(), 3) << "the level mode counts the finished stage";
    EXPECT_EQ(Count("GAME_FAILED"), 0);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(mErrors.empty()) << mErrors.front();
}

// One clock rule for the three timed modes: a cleared sub-level keeps the clock's fraction, so
// sub-levels cleared within a second still use up their time.
class TimedClockTest : public BattleWorld {
protected:
    // The three timed modes each hold their own clock, so the running mode is tried against each
    // type in turn. With no mode at all the casts give null too, and the result is null. The
    // callers fetch the clock again whenever they need it, because the mode can change between
    // frames.
    static GameModeImp* Clock()
    {
        GameModeBase* mode = GameModeBase::instance();
        if (auto* m = dynamic_cast<GameModeLevel*>(mode)) return m->imp();
        if (auto* m = dynamic_cast<GameModeChallenge*>(mode)) return m->imp();
        if (auto* m = dynamic_cast<GameModeGold*>(mode)) return m->imp();
        return nullptr;
    }
    // Adds up the frame time that passed while the clock was running, until three sub-levels are
    // cleared, and expects the clock to show the same sum. Were the fraction dropped at each
    // clear, three clears after 0.4 s each would leave the clock at 0 instead of 1.2 s.
    void ExpectThreeFastClearsLoseNothing(uint32_t stage, GamePlayType play, GameModeType mode)
    {
        WriteWorld();
        ASSERT_TRUE(BootScene(stage));
        auto& trace = Trace({GameEvent::SUB_LEVEL_FINISH});
        StartBattle(play, mode);
        double ran = 0.0;
        // Ends at the third clear, or after 3600 frames if the battle gets stuck; the size check
        // below then fails.
        for (int frame = 0; frame < 60 * 60 && trace.size() < 3; ++frame) {
            // The damage is far above the health of these targets, so a single hit is enough and
            // the clears come quickly.
            ShootAt(FirstLiveTarget(), 1000.0f);
            GameModeImp* imp = Clock();
            // Read before the step, since the step itself may clear the group and stop the clock,
            // and its time must still be counted.
            const bool timing = imp && imp->isGameTiming;
            mHost->Step();
            // The frame counts only if the same clock is still in place. The old pointer is just
            // compared here, not followed, as its mode may be gone.
            if (timing && Clock() == imp) ran += engine::Time::deltaTime();
        }
        ASSERT_EQ(trace.size(), 3u);
        ASSERT_NE(Clock(), nullptr);
        // Without this, a clock that never started would pass the next check with 0 against 0.
        EXPECT_GT(ran, 0.1);
        // The tolerance is a little more than one frame at 60 frames a second, far less than the
        // fractions that three clears could lose.
        EXPECT_NEAR(Clock()->gameTime, ran, 0.02);
    }
};

TEST_F(TimedClockTest, TheLevelClockKeepsItsFractionAtAClear)
{
    // Stage 2, because a level battle at stage 1 starts the training mode instead.
    ExpectThreeFastClearsLoseNothing(2, GamePlayType::Stage, GameModeType::Level);
}

TEST_F(TimedClockTest, TheChallengeClockKeepsItsFractionAtAClear)
{
    ExpectThreeFastClearsLoseNothing(10, GamePlayType::Challenge, GameModeType::Challenge);
}

TEST_F(TimedClockTest, TheGoldClockKeepsItsFractionAtAClear)
{
    ExpectThreeFastClearsLoseNothing(12, GamePlayType::Stage, GameModeType::Gold);
}

TEST_F(BattleFlowTest, LevelTimeOutFailsAndAContinueAddsFifteenSeconds)
{
    WriteWorld();
    ASSERT_TRUE(BootScene(2));
    auto& trace = Trace({GameEvent::GAME_FAILED});
    // Nothing may be cleared here, so that the clock runs to its end.
    mShooting = false;
    StartBattle(GamePlayType::Stage, GameModeType::Level);
    // The limit of 3000 frames is 50 s at 60 frames a second, enough for the 45 s of the stage.
    ASSERT_TRUE(Run([&] { return Count("GAME_FAILED") == 1; }, 60 * 50));
    ASSERT_FALSE(mTimes.empty());
    ASSERT_GE(mTimes.size(), 2u);
    // Each report is a pair of elapsed time and total time.
    EXPECT_EQ(mTimes[0], std::make_pair(0.0f, 45.0f)) << "the stage's time is reported as its first sub-level begins";
    EXPECT_EQ(mTimes[1], std::make_pair(1.0f, 45.0f)) << "then every whole second";
    EXPECT_EQ(mTimes.back(), std::make_pair(45.0f, 45.0f));
    EventManger::Instance().Trigger(GameEvent::GAME_CONTINUE);
    // The continue is reported at once, before another frame is stepped. The elapsed time stays at
    // 45 and the total grows from 45 to 60.
    EXPECT_EQ(mTimes.back(), std::make_pair(45.0f, 60.0f));
    // 10 of the 15 added seconds pass without a loss; the last 5 fall within the 600 frames
    // allowed below.
    mHost->StepSeconds(10.0);
    EXPECT_EQ(Count("GAME_FAILED"), 1) << "15 s more before the next loss";
    ASSERT_TRUE(Run([&] { return Count("GAME_FAILED") == 2; }, 60 * 10));
    EXPECT_EQ(trace.size(), 2u);
}

TEST_F(BattleFlowTest, ChallengePlaysTwoLevelsPerEightNodePathThenChangesStyle)
{
    WriteWorld();
    ASSERT_TRUE(BootScene(10));
    auto& trace = Trace({GameEvent::SUB_LEVEL_BEGIN, GameEvent::LEVEL_FINISH, GameEvent::PREPARE_SWITCH_SCENE});
    StartBattle(GamePlayType::Challenge, GameModeType::Challenge);
    // Style and path are kept now, because the director will already hold the next ones when the
    // camera positions are checked.
    const int firstStyle = Director().CurrentStyle();
    const int firstPath = Director().CurrentPath();
    auto* started = dynamic_cast<GameModeChallenge*>(GameModeBase::instance());
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->imp()->totalTime, 45.0f);
    std::vector<float> totals;
    // The handler takes the total from the latest clock report at the moment each level finishes.
    EventManger::Instance().Register(GameEvent::LEVEL_FINISH, EventFunc::Keyed(this, 50, [&](const engine::Args&) {
                                         totals.push_back(mTimes.back().second);
                                     }));
    // The first two begins of sub-level 0 belong to the two levels on the first path; the third
    // one is on the new style.
    ASSERT_TRUE(RunShooting([&] { return Count("SUB_LEVEL_BEGIN 0") == 3; }, 60 * 120)) << ::testing::PrintToString(trace);
    // Two levels of four sub-levels and the first one after the switch make 9 positions.
    ASSERT_EQ(mCameraAtBegin.size(), 9u);
    for (int n = 0; n < 8; ++n) {
        EXPECT_LT(glm::length(mCameraAtBegin[static_cast<size_t>(n)] - NodePos(firstStyle + 1, firstPath, n)), 1e-3f)
            << "sub-level " << n << " on node " << n;
    }
    // A finished level alone does not switch the scene: PREPARE_SWITCH_SCENE follows only the
    // second LEVEL_FINISH, when the eight nodes are used up.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"SUB_LEVEL_BEGIN 0", "SUB_LEVEL_BEGIN 1", "SUB_LEVEL_BEGIN 2", "SUB_LEVEL_BEGIN 3",
                                        "LEVEL_FINISH", "SUB_LEVEL_BEGIN 0", "SUB_LEVEL_BEGIN 1", "SUB_LEVEL_BEGIN 2",
                                        "SUB_LEVEL_BEGIN 3", "LEVEL_FINISH", "PREPARE_SWITCH_SCENE", "SUB_LEVEL_BEGIN 0"}));
    EXPECT_NE(Director().CurrentStyle(), firstStyle) << "stage 10 has two styles; a switch always changes";
    EXPECT_EQ(Director().PathNode(), 0);
    EXPECT_LT(glm::length(mCameraAtBegin.back() - NodePos(Director().CurrentStyle() + 1, Director().CurrentPath(), 0)),
              1e-3f);
    // 45 s to start, 5 s per finished level (the event reports the total after adding).
    // 45 s to start, 5 s per finished level: the mode adds before this later handler reads it.
    EXPECT_EQ(totals, (std::vector<float>{50.0f, 55.0f}));
    auto* challenge = dynamic_cast<GameModeChallenge*>(GameModeBase::instance());
    ASSERT_NE(challenge, nullptr);
    // Two levels have been finished, so the third is being played.
    EXPECT_EQ(challenge->GetGameLevel(), 3);
    EXPECT_EQ(challenge->imp()->totalTime, 55.0f);
    // The score from the kill log: gun 1 starting at level 1 (fix level 0 counts as 1), so a
    // kill of level n scores 2n, n or 10n by type; levels change every four sub-levels.
    int64_t want = 0;
    for (const auto& kill : mKills) {
        // The factor comes down to the level itself, so at level 2 a normal target is worth 4, a
        // bonus target 2 and any other type 20.
        const int64_t b = 1 * (1 + kill.level - 1);
        want += kill.type == "normal" ? 2 * b : kill.type == "bonus" ? b : 10 * b;
    }
    EXPECT_EQ(challenge->gameScore, want);
}

TEST_F(BattleFlowTest, ChallengeCapLeavesExactlyFiftyFiveSecondsAfterARevive)
{
    WriteWorld();
    ASSERT_TRUE(BootScene(10));
    auto& trace = Trace(
        {GameEvent::GAME_FAILED_FAIL_TARGET, GameEvent::GAME_FAILED, GameEvent::GAME_TIME_PAUSE, GameEvent::LEVEL_FINISH});
    StartBattle(GamePlayType::Challenge, GameModeType::Challenge);
    // Waits for the battle to be running before looking for targets.
    ASSERT_TRUE(Run([&] { return mRunning; }, 600));
    // Two accepted hits on the fail target (0.8 s apart) lose the battle in the first seconds.
    auto fails = engine::GameObject::FindObjectsOfType<FailGameTarget>();
    ASSERT_FALSE(fails.empty());
    engine::GameObject* fail = fails.front()->normalObject.Get();
    // The fail target takes its first hit on its normal object and its second on its damaged
    // object, so the two shots aim at different objects.
    ASSERT_TRUE(ShootAt(fail, 1.0f));
    mHost->StepSeconds(0.9);
    ASSERT_TRUE(ShootAt(fails.front()->damagedObject.Get(), 1.0f));
    // The cause comes first, then the loss, then the stopping of the clock. LEVEL_FINISH is traced
    // as well and must not have appeared.
    EXPECT_EQ(trace, (std::vector<std::string>{"GAME_FAILED_FAIL_TARGET", "GAME_FAILED", "GAME_TIME_PAUSE"}));
    auto* challenge = dynamic_cast<GameModeChallenge*>(GameModeBase::instance());
    ASSERT_NE(challenge, nullptr);
    // A copy of the clock, to be compared exactly after another second has been stepped.
    const float elapsed = challenge->imp()->gameTime;
    EXPECT_LT(elapsed, 3.0f);
    mHost->StepSeconds(1.0);
    EXPECT_EQ(challenge->imp()->gameTime, elapsed) << "the clock stopped";
    EventManger::Instance().Trigger(GameEvent::GAME_CONTINUE);
    // The continue adds 15 s to the 45 s of the start.
    EXPECT_EQ(challenge->imp()->totalTime, 60.0f);
    ASSERT_TRUE(RunShooting([&] { return Count("LEVEL_FINISH") == 1; }, 60 * 60));
    EXPECT_LT(challenge->imp()->gameTime, 10.0f + 5.0f) << "finished before the clock passed 10 s of the cap";
    // The total is 60 + 5 = 65, so 55 s left means that the clock stands at 10. Finishing at 4 s
    // would otherwise leave 61 s: the cap moves the clock forward and does not cut the total.
    EXPECT_FLOAT_EQ(challenge->imp()->totalTime - challenge->imp()->gameTime, 55.0f);
    EXPECT_EQ(challenge->imp()->totalTime, 65.0f);
}

TEST_F(BattleFlowTest, GoldBattleStaysOnItsFirstNodeUntilTheThirtySecondsRunOut)
{
    WriteWorld();
    ASSERT_TRUE(BootScene(12));
    auto& trace = Trace({GameEvent::LEVEL_FINISH, GameEvent::GAME_FAILED, GameEvent::START_TARGET_BONUS});
    StartBattle(GamePlayType::Stage, GameModeType::Gold);
    // Every cleared group slows time for a moment, so 30 s of game time take longer; groups
    // cleared within a second still use up their time.
    ASSERT_TRUE(RunShooting([&] { return Count("GAME_FAILED") == 1; }, 60 * 90))
        << mTimes.size() << " " << (mTimes.empty() ? 0.0f : mTimes.back().first) << " kills " << mKills.size() << " begins "
        << mCameraAtBegin.size() << " scale " << engine::Time::timeScale();
    // Clearing a group does not finish a gold level; the battle ends only by its time.
    EXPECT_EQ(Count("LEVEL_FINISH"), 0);
    // Three bonus targets per group, group after group, until the one loss by time.
    ASSERT_GE(trace.size(), 7u);
    // The first six entries are two full groups of three. With the final loss that makes the
    // minimum of seven entries required above.
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 6), std::vector<std::string>(6, "START_TARGET_BONUS"));
    EXPECT_EQ(trace.back(), "GAME_FAILED");
    // Every group begins with the camera where it was for the first one.
    for (const glm::vec3& at : mCameraAtBegin) EXPECT_LT(glm::length(at - mCameraAtBegin.front()), 1e-3f);
    EXPECT_EQ(Director().PathNode(), 0);
    for (const auto& kill : mKills) EXPECT_EQ(kill.type, "bonus");
    // The total is still 30 at the end, so cleared groups add no time in this mode.
    EXPECT_EQ(mTimes.back().second, 30.0f);
    EXPECT_GT(Count("START_TARGET_BONUS"), 3);
    EXPECT_FALSE(Battle().CanReviveByGameType());
}

TEST_F(BattleFlowTest, TrainingReplaysAStageWhoseFailTargetWasDestroyed)
{
    WriteWorld();
    ASSERT_TRUE(BootScene(1));
    auto& trace = Trace({GameEvent::GAME_TRAIN_STAGE, GameEvent::SUB_LEVEL_FINISH, GameEvent::LEVEL_FINISH,
                         GameEvent::GAME_FAILED, GameEvent::GAME_TRAIN_SHOW_UI});
    StartBattle(GamePlayType::Stage, GameModeType::Level);
    // The stage decides here: the battle was started as a level battle, yet the mode that runs is
    // the training.
    ASSERT_NE(dynamic_cast<GameModeTrain*>(GameModeBase::instance()), nullptr) << "stage 1 is the training";
    // Stages 1 and 2 by shooting; stage 3 waits for its hint to be dismissed.
    ASSERT_TRUE(RunShooting([&] { return Count("GAME_TRAIN_STAGE 3") == 1; }, 60 * 30));
    auto* train = dynamic_cast<GameModeTrain*>(GameModeBase::instance());
    // Firing is blocked from the start of stage 3, before the hint is shown, and stays blocked
    // until the hint is hidden.
    EXPECT_FALSE(train->IsAllowFire());
    ASSERT_TRUE(Run([&] { return Count("GAME_TRAIN_SHOW_UI 3") == 1; }, 120));
    EventManger::Instance().Trigger(GameEvent::GAME_TRAIN_HIDE_UI);
    EXPECT_TRUE(train->IsAllowFire());
    // The stage-3 group carries a fail target: destroying it replays the stage, never fails.
    auto fails = engine::GameObject::FindObjectsOfType<FailGameTarget>();
    ASSERT_EQ(fails.size(), 1u);
    ASSERT_TRUE(ShootAt(fails.front()->normalObject.Get(), 1.0f));
    mHost->StepSeconds(0.9);
    ASSERT_TRUE(ShootAt(fails.front()->damagedObject.Get(), 1.0f));
    // The value 0 marks a sub-level that ended without being cleared; a cleared one reports 1.
    EXPECT_EQ(trace.back(), "SUB_LEVEL_FINISH 0");
    // The stage number does not advance, which is what makes the same stage start again.
    EXPECT_EQ(train->imp()->trainStage, 3);
    ASSERT_TRUE(Run([&] { return Count("GAME_TRAIN_STAGE 3") == 2; }, 60 * 10)) << "the same stage again";
    ASSERT_TRUE(Run([&] { return Count("GAME_TRAIN_SHOW_UI 3") == 2; }, 120));
    EventManger::Instance().Trigger(GameEvent::GAME_TRAIN_HIDE_UI);
    ASSERT_TRUE(RunShooting([&] { return Count("GAME_TRAIN_SHOW_UI 4") == 1; }, 60 * 30));
    // A running clock reports every whole second, so an unchanged number of reports over 2 s shows
    // that it stands still.
    const size_t reports = mTimes.size();
    mHost->StepSeconds(2.0);
    EXPECT_EQ(mTimes.size(), reports) << "stage 4's clock waits for the hint";
    EventManger::Instance().Trigger(GameEvent::GAME_TRAIN_HIDE_UI);
    // Hiding the hint starts the clock, which gives exactly one report at once, with nothing
    // elapsed.
    ASSERT_EQ(mTimes.size(), reports + 1);
    EXPECT_EQ(mTimes.back(), std::make_pair(0.0f, 45.0f));
    ASSERT_TRUE(RunShooting([&] { return Count("LEVEL_FINISH") == 1; }, 60 * 60)) << ::testing::PrintToString(trace);
    // Stage 3 appears twice, with its hint shown both times and a 0 in between. Stages 1 and 5
    // show no hint.
    EXPECT_EQ(trace, (std::vector<std::string>{"GAME_TRAIN_STAGE 1", "SUB_LEVEL_FINISH 1", "GAME_TRAIN_STAGE 2",
                                               "GAME_TRAIN_SHOW_UI 2", "SUB_LEVEL_FINISH 1", "GAME_TRAIN_STAGE 3",
                                               "GAME_TRAIN_SHOW_UI 3", "SUB_LEVEL_FINISH 0", "GAME_TRAIN_STAGE 3",
                                               "GAME_TRAIN_SHOW_UI 3", "SUB_LEVEL_FINISH 1", "GAME_TRAIN_STAGE 4",
                                               "GAME_TRAIN_SHOW_UI 4", "SUB_LEVEL_FINISH 1", "GAME_TRAIN_STAGE 5",
                                               "SUB_LEVEL_FINISH 1", "LEVEL_FINISH"}));
    EXPECT_EQ(Count("GAME_FAILED"), 0);
    // The counter has moved one past the fifth and last stage.
    EXPECT_EQ(train->imp()->trainStage, 6);
}

}  // namespace
