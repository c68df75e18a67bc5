// The battles once more on the shipped world and tables: the game scene with its director and
// camera, the eight style scenes, the real groups, models, animations and table ranges.

#include "tests/battle/support/ShippedWorld.h"

#include "battle/modes/GameModeChallenge.h"
#include "battle/modes/GameModeLevel.h"
#include "battle/modes/GameModeTrain.h"

namespace {

// Plays whole battles frame by frame against the shipped data and checks the order of events, the
// health of killed targets and the style in force. A test boots the game scene at a stage,
// registers its trace, starts the battle and lets RunShooting fire until a counted trace line
// appears or the frames run out. Traces must be registered before StartBattle, or the first events
// are lost. The log lines gathered in mErrors are searched at the end, so a bad target fails a
// battle that otherwise finished.
class ShippedWorldTest : public battle_test::ShippedWorld {
protected:
    void InstallTables() override
    {
        ShippedWorld::InstallTables();
        // Comes after the base call, so nothing the base installs can overwrite these three
        // tables.
        ReadShippedTables({"CfgWeapon", "CfgTargetStyle", "CfgStageElement"});
    }
    bool NoInvalidTarget() const
    {
        // Looks only for this one message; other logged errors do not fail the check, and an empty
        // list passes.
        return std::none_of(mErrors.begin(), mErrors.end(),
                            [](const std::string& e) { return e.find("invalid target:") != std::string::npos; });
    }
};

TEST_F(ShippedWorldTest, ALevelBattleAtStageTwoOnTheShippedWorld)
{
    ASSERT_TRUE(BootGameScene(2));
    ASSERT_EQ(Director().Styles().size(), 8u);
    EXPECT_EQ(Director().CurrentStyle(), 0);
    EXPECT_EQ(Director().NodeCount(), 8);
    auto& trace = Trace({GameEvent::SUB_LEVEL_BEGIN, GameEvent::SUB_LEVEL_FINISH, GameEvent::PREPARE_TARGET_BOSS,
                         GameEvent::LEVEL_FINISH, GameEvent::GAME_FAILED});
    StartBattle(GamePlayType::Stage, GameModeType::Level);
    // Either ending stops the loop, so a lost battle does not run through all 3600 frames but
    // shows up in the trace comparison below.
    ASSERT_TRUE(RunShooting([&] { return Count("LEVEL_FINISH") == 1 || Count("GAME_FAILED") == 1; }, 60 * 60));
    EXPECT_EQ(trace,
              (std::vector<std::string>{"SUB_LEVEL_BEGIN 0", "SUB_LEVEL_FINISH 1", "SUB_LEVEL_BEGIN 1", "SUB_LEVEL_FINISH 1",
                                        "SUB_LEVEL_BEGIN 2", "SUB_LEVEL_FINISH 1", "SUB_LEVEL_BEGIN 3", "SUB_LEVEL_FINISH 1",
                                        "PREPARE_TARGET_BOSS", "SUB_LEVEL_BEGIN 4", "SUB_LEVEL_FINISH 1", "LEVEL_FINISH"}));
    const float f = 1.0155f * 1.3f;
    ASSERT_FALSE(mKills.empty());
    // f is about 1.32, so sub-levels 0 to 3 expect 2 * 1.32 + 0.5 = 3.14 health and sub-level 4
    // expects 13.70.
    for (const auto& kill : mKills) EXPECT_FLOAT_EQ(kill.maxHP, (kill.phase < 4 ? 2.0f : 10.0f) * f + 0.5f);
    EXPECT_TRUE(NoInvalidTarget()) << ::testing::PrintToString(mErrors);
}

TEST_F(ShippedWorldTest, AChallengeAtStageTenPlaysTwoLevelsPerPathThenSwitchesStyle)
{
    ASSERT_TRUE(BootGameScene(10));
    auto& trace = Trace({GameEvent::LEVEL_FINISH, GameEvent::PREPARE_SWITCH_SCENE, GameEvent::SUB_LEVEL_BEGIN});
    StartBattle(GamePlayType::Challenge, GameModeType::Challenge);
    const int firstStyle = Director().CurrentStyle();
    // The third "SUB_LEVEL_BEGIN 0" marks the start of a third level: two are finished by then and
    // one switch lies behind.
    ASSERT_TRUE(RunShooting([&] { return Count("SUB_LEVEL_BEGIN 0") == 3 || Count("GAME_FAILED") > 0; }, 60 * 120))
        << ::testing::PrintToString(trace);
    EXPECT_EQ(Count("LEVEL_FINISH"), 2);
    EXPECT_EQ(Count("PREPARE_SWITCH_SCENE"), 1);
    EXPECT_NE(Director().CurrentStyle(), firstStyle);
    auto* challenge = dynamic_cast<GameModeChallenge*>(GameModeBase::instance());
    ASSERT_NE(challenge, nullptr);
    EXPECT_EQ(challenge->imp()->totalTime, 55.0f);
    EXPECT_TRUE(NoInvalidTarget()) << ::testing::PrintToString(mErrors);
}

TEST_F(ShippedWorldTest, TrainingRunsItsFiveStagesOnTheShippedGroups)
{
    ASSERT_TRUE(BootGameScene(1));
    auto& trace = Trace({GameEvent::GAME_TRAIN_STAGE, GameEvent::GAME_TRAIN_SHOW_UI, GameEvent::LEVEL_FINISH});
    // The hint of stages 3 and 4 is dismissed as soon as it shows.
    EventManger::Instance().Register(GameEvent::GAME_TRAIN_SHOW_UI, EventFunc::Keyed(this, 920, [](const engine::Args& a) {
                                         const int stage = engine::ArgInt(a, 0);
                                         if (stage == 3 || stage == 4)
                                             EventManger::Instance().Trigger(GameEvent::GAME_TRAIN_HIDE_UI);
                                     }));
    StartBattle(GamePlayType::Stage, GameModeType::Level);
    // The battle was asked for as a Level, yet at stage 1 the running mode has to be the training
    // one.
    ASSERT_NE(dynamic_cast<GameModeTrain*>(GameModeBase::instance()), nullptr);
    ASSERT_TRUE(RunShooting([&] { return Count("LEVEL_FINISH") == 1; }, 60 * 90)) << ::testing::PrintToString(trace);
    // The trace line carries the stage number, so each stage is counted on its own; it may be
    // reported more than once.
    for (int stage = 1; stage <= 5; ++stage) EXPECT_GE(Count("GAME_TRAIN_STAGE " + std::to_string(stage)), 1) << stage;
    EXPECT_TRUE(NoInvalidTarget()) << ::testing::PrintToString(mErrors);
}

}  // namespace
