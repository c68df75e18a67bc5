// Offscreen GL pictures of the battle window and the windows around it in the booted game,
// compared with the committed pictures by RGB with a tolerance. GAME_UPDATE_GOLDEN=1 rewrites
// them (look at each before committing).

#include "tests/battle/windows/windows_Support.h"
#include "tests/support/GoldenHall.h"
#include "tests/support/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include "battle/modes/PlayerBattleProxy.h"
#include "battle/weapon/WeaponCameraControl.h"
#include "battle/windows/BattleTeach.h"
#include "battle/windows/BattleWin.h"
#include "tests/support/EventRecorder.h"
#include "framework/services/GameEvent.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/RandomSource.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/Time.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/PanelManager.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::TextAt;
using gametest::WindowShown;
using gametest::ScriptedPlayer;
using gametest::VideoAnswer;

// Gives each test a booted hall with the first-run guide done and a scripted player on the same
// world. A test brings the battle to a known moment by a fixed number of frames, has the picture
// checked, then the shown texts, so a wait changed by a few frames can change both.
class BattleGolden : public goldentest::GoldenHallTest {
protected:
    void SetUp() override
    {
        GoldenHallTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be asked for here before world is used.
        if (IsSkipped() || HasFatalFailure()) return;
        world->FinishFirstRunGuide();
        player = std::make_unique<ScriptedPlayer>(*world);
    }
    void TearDown() override
    {
        // The player was built on the world, so it goes before the base teardown. gtest calls
        // TearDown after a skipped SetUp too; the pointer is then null and reset does nothing.
        player.reset();
        GoldenHallTest::TearDown();
    }

    void StartStage(uint32_t stage) { ASSERT_TRUE(battle_windows_test::StartStageFromHall(*world, stage)); }

    /// Shoots for seconds of frames, the battle going on.
    void Shoot(double seconds) { ASSERT_TRUE(player->PlayFrames(static_cast<int>(seconds * 60))); }

    std::unique_ptr<ScriptedPlayer> player;
};

TEST_F(BattleGolden, ThePauseDialog)
{
    StartStage(2);
    world->RunSeconds(2.0);
    ASSERT_TRUE(world->Tap("Battle/OptionButton"));
    world->RunFrames(40);
    goldentest::Shot shot;
    // The wrapper ends the test when Check fails fatally; without it the test would run on to the
    // texts.
    ASSERT_NO_FATAL_FAILURE(hall->Check("battle", "windows_pause", shot));
    gametest::ExpectShownTexts("Pause", {"暂停", "×", "退出将视为本关失败", "退出战斗"});
}

TEST_F(BattleGolden, TheReviveOfferAndTheFailureWindow)
{
    StartStage(2);
    // The player idles instead of shooting, so the stage runs to its revive offer rather than to a
    // win.
    ASSERT_TRUE(player->IdleUntil([] { return WindowShown("BattleReviveWin"); }, 20000, "the revive offer"));
    // This wait also settles the countdown's digit: the texts below want 4, so another wait may
    // need another digit and another picture.
    world->RunSeconds(1.5);
    goldentest::Shot revive;
    ASSERT_NO_FATAL_FAILURE(hall->Check("battle", "windows_revive", revive));
    gametest::ExpectShownTexts("BattleRevive", {"还差一点！", "时间到了", "4", "看视频获得更多时间", "继续"});
    // Nothing is tapped: the offer runs out by itself and the failure window follows.
    ASSERT_TRUE(world->RunUntil([] { return WindowShown("BattleLevelFailedWin"); }, 600, "the failure window"));
    world->RunSeconds(1.0);
    goldentest::Shot failed;
    ASSERT_NO_FATAL_FAILURE(hall->Check("battle", "windows_failure", failed));
    gametest::ExpectShownTexts("BattleLevelFailed", {"关卡失败", "第2关", "升级枪械后再来挑战吧", "返回大厅"});
}

TEST_F(BattleGolden, TheSuccessOfAStageAndTheNextBattlesOffer)
{
    StartStage(2);
    ASSERT_TRUE(player->PlayBattle());
    ASSERT_TRUE(world->RunUntil([] { return WindowShown("BattleSuccessWin"); }, 120));
    world->RunSeconds(3.0);
    goldentest::Shot success;
    ASSERT_NO_FATAL_FAILURE(hall->Check("battle", "windows_success_stage", success));
    // The offer's amounts are the base reward times the 10 of 10倍: 1.6K becomes 16K and 2 becomes
    // 20.
    gametest::ExpectShownTexts("BattleSuccess", {"关卡完成", "第2关", "干得漂亮！继续前进吧", "x1.6K", "x2", "x16K", "x20",
                                                 "看视频领取", "10倍", "收下"});
}

TEST_F(BattleGolden, ThePowerfulBulletOffer)
{
    // Set before the stage starts. No battle is lost in this test, so the flag takes the place of
    // a failed one and brings the offer up.
    GameDB::Instance().PlayerBattleProxy->isPrevGameLevelFail = true;
    StartStage(3);
    ASSERT_TRUE(world->RunUntil([] { return WindowShown("BattleAssistanceWin"); }, 60));
    world->RunSeconds(1.0);
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall->Check("battle", "windows_offer", shot));
    gametest::ExpectShownTexts("BattleAssistance", {"强力子弹", "×", "看视频装满强力子弹，伤害更高", "15秒", "免费装填"});
}

TEST_F(BattleGolden, TheChallengeScreenAndItsSuccess)
{
    ClientDataManager::Instance().SimpleData->Stage = 10;
    ASSERT_TRUE(world->Tap("Hall/TrainButton"));  // the day's free challenge
    ASSERT_TRUE(world->RunUntil([] { return ScriptedPlayer::InBattle(); }, 600));
    // 6.0 seconds are 360 frames of play. The clock, the score and the flying amounts expected
    // below belong to that frame.
    Shoot(6.0);
    goldentest::Shot hud;
    ASSERT_NO_FATAL_FAILURE(hall->Check("battle", "windows_challenge_hud", hud));
    gametest::ExpectShownTexts("Battle",
                               {"+295", "+290", "+295", "+285", "金币目标出现！", "00:43", "得分", "11", "自动瞄准"});
    // Every revive offer let run out: the challenge ends in its success window.
    ASSERT_TRUE(player->IdleUntil([] { return WindowShown("BattleSuccessWin"); }, 30000, "the challenge's success"));
    world->RunSeconds(3.0);
    goldentest::Shot success;
    ASSERT_NO_FATAL_FAILURE(hall->Check("battle", "windows_success_challenge", success));
    // The amounts fit a short form that cuts to one decimal and does not round: 1160 would read
    // x1.1K, and ten times that, 11600, reads x11.6K.
    gametest::ExpectShownTexts("BattleSuccess",
                               {"挑战结束", "得分 12", "新的纪录在等着你", "x1.1K", "x11.6K", "看视频领取", "10倍", "收下"});
}

}  // namespace

namespace {

// Adds no SetUp of its own, so the first-run guide is still open and its button leads into the
// training.
class TrainingGolden : public goldentest::GoldenHallTest {};

TEST_F(TrainingGolden, TutorialStageThreeAndTheBossBanner)
{
    ASSERT_TRUE(world->RunUntil([] { return gametest::GameWorld::Find("Guide/TargetBox/BattleButton") != nullptr; }, 120));
    ASSERT_TRUE(world->Tap("Guide/TargetBox/BattleButton"));
    ScriptedPlayer player(*world);
    // Looked up afresh on each call, as the object may not exist yet; the loop below tests for
    // null before reading it.
    auto teach = [] { return engine::GameObject::FindObjectOfType<BattleTeach>(); };
    // Waits for stage 3 with its highlight more than half faded in. The bound of 20000 frames
    // keeps a tutorial that never gets there from hanging the test.
    for (int i = 0; i < 20000 && !(teach() && teach()->mCurStage == 3 && teach()->HighLightCanvas->alpha > 0.5f); ++i) {
        player.PlayFrames(1);
    }
    // Long enough for 确定 to be up, which the texts below ask for.
    world->RunSeconds(2.2);
    goldentest::Shot stage3;
    ASSERT_NO_FATAL_FAILURE(hall->Check("battle", "windows_teach_stage3", stage3));
    gametest::ExpectShownTexts("Battle", {"00:45", "第1关", "自动瞄准", "小心！不要击中带叉的目标", "确定"});
    // Played on to the boss: its banner in the middle of its animation.
    gametest::EventRecorder boss(GameEvent::PREPARE_TARGET_BOSS);
    // Stops at the boss event, at the battle's end or at the bound; the assertion after it tells
    // the first from the other two.
    for (int i = 0; i < 20000 && boss.calls.empty() && ScriptedPlayer::InBattle(); ++i) player.PlayFrames(1);
    ASSERT_EQ(boss.calls.size(), 1u);
    world->RunSeconds(0.5);
    goldentest::Shot banner;
    ASSERT_NO_FATAL_FAILURE(hall->Check("battle", "windows_boss_banner", banner));
    gametest::ExpectShownTexts("Battle", {"强敌来袭！", "00:45", "第1关", "自动瞄准"});
}

}  // namespace

namespace {

/// A world whose stage-2 battle brings a chest (its seed makes the draw come up): in the first
/// sub-level with seed 2, in the second with seed 6.
class SeededGolden : public ::testing::Test {
protected:
    // Keeps the seed until SetUp, where the world is built. gtest constructs a fixture without
    // arguments, so a subclass names each seed.
    explicit SeededGolden(uint32_t seed) : mSeed(seed) {}
    void SetUp() override
    {
        // The seed has to be in the options before the hall is made from them.
        gametest::WorldOptions options = gametest::WithoutPeer();
        options.seed = mSeed;
        hall = std::make_unique<goldentest::GoldenHall>(options);
        // Returns from SetUp with world still null; gtest then leaves the test body out.
        if (!hall->hasGl) GTEST_SKIP() << "offscreen GL unavailable: " << hall->error;
        world = &hall->World();
        ASSERT_TRUE(world->BootToHall());
        world->FinishFirstRunGuide();
    }
    std::unique_ptr<goldentest::GoldenHall> hall;
    // Borrowed from hall, which must outlive its use.
    gametest::GameWorld* world = nullptr;
    uint32_t mSeed;
};

class ChestGolden : public SeededGolden {
protected:
    ChestGolden() : SeededGolden(2) {}
};

class LevelHudGolden : public SeededGolden {
protected:
    LevelHudGolden() : SeededGolden(6) {}
};

TEST_F(ChestGolden, TheChestAfterTheBaseReward)
{
    ClientDataManager::Instance().SimpleData->Stage = 2;
    ASSERT_TRUE(world->Tap("Hall/BattleButton"));
    ScriptedPlayer player(*world);
    ASSERT_TRUE(player.PlayBattle());
    // No tap is needed between the battle's end and the chest window.
    ASSERT_TRUE(world->RunUntil([] { return WindowShown("OpenTreasureChestWin"); }, 300, "the chest window"));
    world->RunSeconds(1.5);
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall->Check("battle", "windows_chest", shot));
    gametest::ExpectShownTexts("OpenTreasureChest", {"发现宝箱！", "×", "开启宝箱"});
}

TEST_F(LevelHudGolden, TheLevelScreenWithTheChestShotInItsSecondSubLevel)
{
    // Both recorders stand before the battle opens, so the first sub-level's begin is counted and
    // the second makes two.
    gametest::EventRecorder begin(GameEvent::SUB_LEVEL_BEGIN);
    gametest::EventRecorder chest(GameEvent::DESTROY_TARGET_BOX);
    // The praise words draw from the device's random source: fixed here, so the picture is too.
    engine::SeededRandom words(7);
    // Declared after words, so it is destroyed first and never outlives the source it refers to.
    // It holds to the end of the test.
    engine::ScopedRandomSource fixedWords(engine::ScopedRandomSource::Which::Crypto, words);
    ClientDataManager::Instance().SimpleData->Stage = 2;
    ASSERT_TRUE(world->Tap("Hall/BattleButton"));
    ScriptedPlayer player(*world);
    // The first sub-level played; this seed's chest stands in the second.
    for (int i = 0; i < 20000 && begin.calls.size() < 2; ++i) ASSERT_TRUE(player.PlayFrames(1));
    ASSERT_EQ(begin.calls.size(), 2u);
    // The chest must still be whole here, or the picture would show a later moment than the one
    // meant.
    ASSERT_TRUE(chest.calls.empty());
    // Left standing until nine seconds remain, then shot at.
    ASSERT_TRUE(player.IdleUntil([] { return TextAt("Battle/Clock/Time") == "00:09"; }, 4000, "00:09"));
    // At 60 frames a second this allows one second for the hit.
    for (int i = 0; i < 60 && chest.calls.empty(); ++i) ASSERT_TRUE(player.PlayFrames(1));
    ASSERT_EQ(chest.calls.size(), 1u) << "the chest was not shot within a second";
    // Shot on: the icon on its way to the top bar, the word rising, the sight red on the next target.
    for (int i = 0; i < 10 || (i < 24 && !WeaponCameraControl::isTriggerDown); ++i) ASSERT_TRUE(player.PlayFrames(1));
    // The loop above runs at least 10 frames and at most 24, ending early once the trigger is
    // down. A miss is reported without stopping, so the picture is still compared.
    EXPECT_TRUE(WeaponCameraControl::isTriggerDown) << "the sight on a target";
    // Up to 60 frames for the hit and 24 after it make 84, or 1.4 seconds, which could carry the
    // clock past 00:09; a slip shows here before it shows in the picture.
    ASSERT_EQ(TextAt("Battle/Clock/Time"), "00:09");
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall->Check("battle", "windows_level_hud", shot));
    gametest::ExpectShownTexts("Battle", {"超神", "00:09", "第2关", "自动瞄准"});
}

}  // namespace
