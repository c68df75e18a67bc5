// Whole battles on the shipped world: the real game scene, style scenes, groups and models, shot by
// the battle tests' shooter. Every sub-level finds its group and targets, the targets can be hit
// through the gaps the layouts leave, and nothing is reported missing.
#include "tests/battle/support/ShippedWorld.h"

#include <gtest/gtest.h>

namespace {

class RealWorldBattle : public battle_test::ShippedWorld {
protected:
    std::string Errors() const
    {
        std::string s;
        for (const auto& e : mErrors) s += e + "\n";
        return s;
    }
};

TEST_F(RealWorldBattle, LevelBattlesFinishOnTheShippedWorld)
{
    for (uint32_t stage : {2u, 15u, 80u}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        ASSERT_TRUE(BootGameScene(stage));
        auto& trace = Trace({GameEvent::SUB_LEVEL_BEGIN, GameEvent::LEVEL_FINISH, GameEvent::GAME_FAILED});
        StartBattle(GamePlayType::Stage, GameModeType::Level);
        ASSERT_TRUE(RunShooting([&] { return Count("LEVEL_FINISH") == 1; }, 20000))
            << ::testing::PrintToString(trace) << Errors();
        EXPECT_EQ(Count("GAME_FAILED"), 0);
        EXPECT_GE(mKills.size(), 4u * 3u + 1u) << "every sub-level held targets";
        EXPECT_TRUE(mErrors.empty()) << Errors();
        TearDown();
        SetUp();
    }
}

TEST_F(RealWorldBattle, AChallengePlaysBothLevelsOfAPathAndSwitchesStyle)
{
    ASSERT_TRUE(BootGameScene(40));
    auto& trace = Trace({GameEvent::SUB_LEVEL_BEGIN, GameEvent::LEVEL_FINISH, GameEvent::PREPARE_SWITCH_SCENE});
    StartBattle(GamePlayType::Challenge, GameModeType::Challenge);
    const int style = Director().CurrentStyle();
    ASSERT_TRUE(RunShooting([&] { return Count("PREPARE_SWITCH_SCENE") == 1 && Count("SUB_LEVEL_BEGIN 0") == 3; }, 40000))
        << ::testing::PrintToString(trace) << Errors();
    EXPECT_EQ(Count("LEVEL_FINISH"), 2);
    EXPECT_NE(Director().CurrentStyle(), style);
    EXPECT_TRUE(mErrors.empty()) << Errors();
}

}  // namespace
