// Challenge and gold battles through the battle window in the booted game: a challenge revived
// twice by video and ended by its third time-out, a declined challenge revive, and a gold level
// with its single banner, no revive and one reward row.

#include "tests/battle/windows_Support.h"

#include <gtest/gtest.h>

#include "battle/windows/BattleSuccessWin.h"
#include "battle/windows/BattleWin.h"
#include "data/player/PlayerKVProxy.h"
#include "engine/core/Time.h"
#include "framework/EventName.h"
#include "framework/GameEvent.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

using namespace battle_windows_test;
using gametest::EventRecorder;
using gametest::ScriptedPlayer;
using gametest::VideoAnswer;

class ModeBattle : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.BootToHall());
        world.FinishFirstRunGuide();
    }

    /// The hall's challenge entry would do this: today's challenge counters, then the window.
    void StartChallenge(uint32_t stage, const std::string& revives = "")
    {
        Rec().Stage = stage;
        PlayerKVProxy::CurrentSet("CN", "1");
        PlayerKVProxy::CurrentSet("CR", revives);
        // The hall's challenge entry hides the hall before it opens the battle.
        PanelManager::Instance()->GetWindowByName("HallWin")->Hide();
        BattleWin::ShowBattle(GamePlayType::Challenge, GameModeType::Challenge);
        ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::InBattle(); }, 60, "the challenge"));
    }

    /// Shoots for a few seconds, then lets the clock run out until the revive offer or a result.
    bool PlayToTimeOut(double shootSeconds)
    {
        const float until = engine::Time::time() + static_cast<float>(shootSeconds);
        return player.PlayBattle(60000, [until] { return engine::Time::time() > until; });
    }

    GameWorld world;
    ScriptedPlayer player{world};
};

TEST_F(ModeBattle, AChallengeRevivedTwiceEndsInTheSuccessWindowWithItsScore)
{
    EventRecorder score(EventName::EVENT_CHALLENGE_SCORE);
    EventRecorder scores(GameEvent::GAME_SCORE);
    EventRecorder banner(GameEvent::PREPARE_TARGET_BOSS);
    StartChallenge(10, "x1");  // a count that is no number reads as 0
    EXPECT_FALSE(GameWorld::Find("Battle/Stage")) << "a challenge shows its score, not the stage";
    EXPECT_EQ(TextAt("Battle/ScoreObj/TotleScore"), "0");
    for (int revive = 1; revive <= 2; ++revive) {
        ASSERT_TRUE(PlayToTimeOut(revive == 1 ? 8.0 : 2.0));
        ASSERT_TRUE(Shown("BattleReviveWin")) << "revive " << revive;
        world.video().Push(VideoAnswer::Success);
        ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("BattleRevive/Panel/ReviveBtn"); }, 60));
        ASSERT_TRUE(world.Tap("BattleRevive/Panel/ReviveBtn"));
        ASSERT_TRUE(world.RunUntil([] { return !Shown("BattleReviveWin"); }, 600, "the revive"));
        EXPECT_EQ(PlayerKVProxy::CurrentGet("CR"), std::to_string(revive));
        ASSERT_TRUE(world.RunUntil([] { return TextAt("Battle/TimePlusText") == "+15"; }, 120, "+15"))
            << TextAt("Battle/TimePlusText");
    }
    ASSERT_TRUE(PlayToTimeOut(0.0));
    ASSERT_TRUE(world.RunUntil([] { return Shown("BattleSuccessWin"); }, 240, "the success window"));
    EXPECT_FALSE(Shown("BattleReviveWin")) << "two revives per challenge";
    ASSERT_EQ(Count(score), 1);
    const uint32_t total = engine::ArgUInt(score.calls[0], 0);
    ASSERT_FALSE(scores.calls.empty());
    EXPECT_EQ(total, static_cast<uint32_t>(engine::ArgInt64(scores.calls.back(), 1)));
    EXPECT_GT(total, 0u);
    EXPECT_EQ(TextAt("BattleSuccess/Panel/StageText"), "得分 " + std::to_string(total));
    EXPECT_EQ(Rec().Stage, 10u) << "a challenge leaves the stage alone";
    ASSERT_TRUE(player.LeaveResult());
    EXPECT_EQ(Count(score), 1);
}

TEST_F(ModeBattle, ADeclinedChallengeReviveGivesTheSuccessWindowAndOneScore)
{
    EventRecorder score(EventName::EVENT_CHALLENGE_SCORE);
    Rec().CharLevel = 3;
    Battle().isPrevGameLevelFail = true;  // a lost level before: the offer is for level battles only
    StartChallenge(10);
    world.RunFrames(30);
    EXPECT_FALSE(Shown("BattleAssistanceWin"));
    const int declined = PlayerVideoProxy::Get()->DidNotWatchVideoCnt();
    ASSERT_TRUE(PlayToTimeOut(3.0));
    ASSERT_TRUE(Shown("BattleReviveWin"));
    ASSERT_TRUE(world.RunUntil([] { return Shown("BattleSuccessWin"); }, 600, "the success window after 5 s"));
    EXPECT_EQ(Count(score), 1);
    EXPECT_EQ(PlayerVideoProxy::Get()->DidNotWatchVideoCnt(), declined + 1);
    EXPECT_EQ(PlayerKVProxy::CurrentGet("CR"), "");
}

TEST_F(ModeBattle, AGoldLevelShowsOneBannerNeverRevivesAndPaysItsGoldInOneRow)
{
    EventRecorder bonus(GameEvent::START_TARGET_BONUS);
    EventRecorder stage(EventName::EVENT_STAGE_SUCCESS);
    Rec().Stage = 11;
    PlayerKVProxy::CurrentSet("ICLIGM", "1");
    ASSERT_TRUE(Base().IsGoldModeLevel());
    ASSERT_TRUE(world.Tap("Hall/BattleButton"));
    ASSERT_TRUE(ScriptedPlayer::InBattle());
    EXPECT_FALSE(GameWorld::Find("Battle/StageObject")) << "no sub-level dots";
    ASSERT_TRUE(world.RunUntil([&] { return Count(bonus) >= 1; }, 600, "the gold banner"));
    EXPECT_EQ(TextAt("Battle/Play/PrepareBossObject/Banner/BossPrepareText"), "金币目标出现！");
    ASSERT_TRUE(player.PlayBattle());
    EXPECT_FALSE(Shown("BattleReviveWin"));
    ASSERT_TRUE(world.RunUntil([] { return Shown("BattleSuccessWin"); }, 240, "the success window"));
    const engine::Decimal collected = Battle().BattleGold;
    ASSERT_GT(collected, engine::Decimal());
    EXPECT_FALSE(GameWorld::Find("BattleSuccess/Panel/RewardList/Row1"));
    EXPECT_EQ(GameWorld::Find("BattleSuccess/Panel/RewardList/Row0")->transform()->localPosition().y, -20.0f);
    ASSERT_EQ(Count(stage), 1);
    EXPECT_EQ(engine::ArgUInt(stage.calls[0], 0), 12u);
    ASSERT_TRUE(player.LeaveResult());
    EXPECT_EQ(PlayerKVProxy::CurrentGet("ICLIGM"), "0");
}

}  // namespace
