// What the battle window writes into the battle's record while a level is played from the hall:
// the seconds played, the mark of the level's last sub-level and the stage, for a won level and
// for one lost by its clock.

#include "tests/battle/windows/windows_Support.h"

#include <gtest/gtest.h>

#include "framework/services/EventName.h"
#include "framework/services/GameEvent.h"

namespace {

using namespace battle_windows_test;
using gametest::EventRecorder;
using gametest::ScriptedPlayer;

struct LevelEnd {
    const char* name;
    bool shoot;          ///< the player shoots (a win) or lets the clock run out
    const char* window;  ///< what the end shows
    int begins;          ///< sub-levels begun
    bool finalStage;     ///< the last sub-level was reached
    uint32_t stage;      ///< the record's stage after the end
};

class LevelRecord : public ::testing::TestWithParam<LevelEnd> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.BootToHall());
        world.FinishFirstRunGuide();
    }

    GameWorld world;
    ScriptedPlayer player{world};
};

TEST_P(LevelRecord, TheWindowKeepsTheSecondsTheLastSubLevelAndTheStage)
{
    const LevelEnd& c = GetParam();
    EventRecorder time(GameEvent::GAME_TIME);
    EventRecorder begin(GameEvent::SUB_LEVEL_BEGIN);
    EventRecorder success(EventName::EVENT_STAGE_SUCCESS);
    ASSERT_TRUE(StartStageFromHall(world, 2));
    if (c.shoot) {
        ASSERT_TRUE(player.PlayBattle());
    } else {
        ASSERT_TRUE(player.IdleUntil([&] { return WindowShown(c.window); }, 60 * 60, c.window));
    }
    ASSERT_TRUE(world.RunUntil([&] { return WindowShown(c.window); }, 240, c.window));
    EXPECT_EQ(Count(begin), c.begins);
    ASSERT_FALSE(time.calls.empty());
    const int lastReport = static_cast<int>(engine::ArgFloat(time.calls.back(), 0));
    EXPECT_EQ(Battle().BattleTime, lastReport) << "the whole seconds of the clock's last report";
    if (!c.shoot) {
        EXPECT_EQ(Battle().BattleTime, 45) << "the stage's full time";
    }
    EXPECT_EQ(Battle().isFinalLevelStage, c.finalStage);
    EXPECT_EQ(Rec().Stage, c.stage);
    ASSERT_EQ(Count(success), c.stage > 2 ? 1 : 0);
    if (c.stage > 2) {
        EXPECT_EQ(engine::ArgUInt(success.calls[0], 0), c.stage);
    }
}

INSTANTIATE_TEST_SUITE_P(WonOrTimedOut, LevelRecord,
                         ::testing::Values(LevelEnd{"Won", true, "BattleSuccessWin", 5, true, 3},
                                           LevelEnd{"TimedOut", false, "BattleReviveWin", 1, false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
