// The result windows' edges in the booted game: a gold battle that collected nothing, a revive
// video that fails, no pause under the revive offer, a forced multiplier video that fails (the
// close button still comes), and a multiplier pressed before it shows and again once it has.

#include "tests/battle/windows/windows_Support.h"

#include <gtest/gtest.h>

#include "battle/windows/BattleSuccessWin.h"
#include "data/net/ClientConfig.h"
#include "data/player/PlayerKVProxy.h"
#include "sdk/adapters/AdCallbacks.h"
#include "engine/core/Time.h"
#include "framework/services/EventName.h"
#include "framework/services/GameEvent.h"
#include "framework/util/LanguageUtil.h"
#include "framework/ui/windows/ToastBhvr.h"
#include "framework/ui/windows/ToastWin.h"
#include "data/config/ConfigTables.h"
#include "data/config/GameConfigManager.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

using namespace battle_windows_test;
using gametest::EventRecorder;
using gametest::ScriptedPlayer;
using gametest::VideoAnswer;

// Both paths sit at namespace scope, so the captureless lambdas handed to RunUntil below can use
// them.
constexpr const char* kClose = "BattleSuccess/Panel/CloseBtn";
constexpr const char* kMultiplier = "BattleSuccess/Panel/Multiple/DoubleRewardBtn";

// Each test gets its own fixture object, and with it a freshly booted world with the first-run
// guide out of the way. A failed assertion in SetUp skips the test body, so the bodies can rely on
// standing in the hall.
class ResultEdges : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.BootToHall());
        world.FinishFirstRunGuide();
        Rec().CharLevel = 3;  // declined offers count from this level on
    }
    void TearDown() override
    {
        // Both settings are static and outlive the world, and the retry test changes them in
        // mid-battle. gtest runs TearDown even when a test stops at a failed assertion, so the
        // next test does not inherit them.
        ClientConfig::Channel = ChannelType::Belvane_Mi;
        PlaceholderAnswer::Set("");
    }

    /// The toast's text while it shows, else empty.
    static std::string ToastText()
    {
        ToastWin* toast = Win<ToastWin>();
        // The checks run in this order because each guards the next dereference. That lets a wait
        // poll this before the toast has been opened at all.
        if (!toast || !toast->IsActive() || !toast->mUIResView()) return "";
        return toast->mUIResView()->Text->text();
    }

    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper: the
    // start is recorded as failed while the calling test carries on.
    void StartStage(uint32_t stage) { ASSERT_TRUE(StartStageFromHall(world, stage)); }

    GameWorld world;
    // Declared after the world because it is built from it: members are constructed in order and
    // destroyed in reverse, so the player never outlives its world.
    ScriptedPlayer player{world};
};

TEST_F(ResultEdges, AGoldBattleThatCollectedNothingOffersOnlyTheCloseButton)
{
    PlayerKVProxy::CurrentSet("ICLIGM", "1");
    StartStage(11);
    // SetUp raised the level so that declines do count. An unchanged number at the end therefore
    // says something about this battle and not about a counter that is switched off.
    const int declined = PlayerVideoProxy::Get()->DidNotWatchVideoCnt();
    // The player only idles, so nothing is collected, and the battle must still end in the success
    // window.
    ASSERT_TRUE(player.IdleUntil([] { return WindowShown("BattleSuccessWin"); }, 20000, "the success window"));
    EXPECT_FALSE(WindowShown("BattleReviveWin")) << "gold battles never revive";
    EXPECT_FALSE(GameWorld::Find("BattleSuccess/Panel/RewardList/Row0"));
    EXPECT_FALSE(GameWorld::Find("BattleSuccess/Panel/Multiple/DoubleRewardBtn"));
    const float opened = engine::Time::time();
    // Waits for the first trace of the fade rather than for a touchable button, so the time
    // measured is when the button starts to appear. The lambda dereferences what it finds, so the
    // button and its CanvasGroup must exist as soon as the window shows.
    ASSERT_TRUE(world.RunUntil([] { return GameWorld::Find(kClose)->GetComponent<engine::CanvasGroup>()->alpha > 0.0f; },
                               240, "the close button"));
    // The opening clip's reward event, then half a second.
    EXPECT_GT(engine::Time::time() - opened, 1.2f);
    ASSERT_TRUE(player.LeaveResult());
    EXPECT_EQ(PlayerVideoProxy::Get()->DidNotWatchVideoCnt(), declined) << "no multiplier, no decline";
    // The stage moves on from 11 to 12 although the battle paid nothing.
    EXPECT_EQ(Rec().Stage, 12u);
}

TEST_F(ResultEdges, AFailedReviveVideoResumesTheCountdownAndTheOfferBlocksThePause)
{
    StartStage(2);
    ASSERT_TRUE(player.IdleUntil([] { return WindowShown("BattleReviveWin"); }, 20000, "the revive offer"));
    world.RunSeconds(0.5);
    // The offer covers the battle: the pause button takes no tap beneath it.
    ASSERT_TRUE(world.Tap("Battle/OptionButton"));
    world.RunFrames(30);
    EXPECT_FALSE(WindowShown("PauseWin"));
    // The answer is queued before the press, because the press is what starts the video.
    world.video().Push(VideoAnswer::Error);
    ASSERT_TRUE(world.Tap("BattleRevive/Panel/ReviveBtn"));
    // The press takes the revive button away, so its return marks the point where the failed video
    // has been dealt with.
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("BattleRevive/Panel/ReviveBtn"); }, 600,
                               "the revive button back"));
    const std::string left = TextAt("BattleRevive/Panel/TimeText");
    // Slightly more than one second, so a text that counts whole seconds must have changed at
    // least once.
    world.RunSeconds(1.05);
    EXPECT_NE(TextAt("BattleRevive/Panel/TimeText"), left) << "the countdown runs on";
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleLevelFailedWin"); }, 600, "the failure window"));
}

TEST_F(ResultEdges, AFailedForcedMultiplierVideoStillLetsThePlayerLeave)
{
    auto video = PlayerVideoProxy::Get();
    // Three declines are enough to make the next video a forced one; the assertion below confirms
    // that before the battle starts.
    for (int i = 0; i < 3; ++i) video->AddDidNotWatchCnt();
    ASSERT_TRUE(video->IsNeedForceWatch());
    StartStage(2);
    ASSERT_TRUE(player.PlayBattle());
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleSuccessWin"); }, 120, "the success window"));
    // No tap starts the forced video, so the failing answer has to be in place before the wait for
    // it begins.
    world.video().SetDefault(VideoAnswer::Error);
    const int forced = video->ForceWatchVideoCnt();
    // The forced count goes up by one even though the video ends in an error.
    ASSERT_TRUE(world.RunUntil([&] { return video->ForceWatchVideoCnt() == forced + 1; }, 600, "the forced video"));
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable(kClose); }, 600, "the close button"));
    // Read after the failed video, so whatever that did to the count is already included and the
    // one added below comes from leaving alone.
    const int declined = video->DidNotWatchVideoCnt();
    ASSERT_TRUE(player.LeaveResult());
    EXPECT_EQ(video->DidNotWatchVideoCnt(), declined + 1);
}

TEST_F(ResultEdges, AMultiplierPressedBeforeItShowsThenAgainIsToldTheRewardWasMultipliedAndPaysOnce)
{
    // The texts in English, so the toast reads as the player of that language sees it.
    std::shared_ptr<const Configs::CfgLanguage> table = GameConfigManager::Instance().CfgLanguage;
    // The lambda holds its own shared_ptr to the table, because the pointers it returns lead into
    // the table's rows and must stay valid for as long as the lookup is installed. A key without a
    // row gives null.
    LanguageUtil::SetTable([table](const std::string& key) -> const std::string* {
        const Configs::LanguageData* row = table->Item(key);
        return row ? &row->English : nullptr;
    });
    StartStage(2);
    ASSERT_TRUE(player.PlayBattle());
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleSuccessWin"); }, 120, "the success window"));
    // Taken before the opening clip pays, so every amount below is relative to it: 1,600 base,
    // then ten times that on top, makes 17,600. Diamonds go the same way, 2 + 20 = 22.
    const engine::Decimal gold = Base().RealGold();
    const uint64_t diamonds = Base().RealDiamond();
    ASSERT_TRUE(world.RunUntil([&] { return Base().RealGold() == gold + engine::Decimal(1600); }, 120, "+1,600"));
    // The offer is still clear, but its spot already takes a press: the video plays and the strip rolls.
    ASSERT_FALSE(ScriptedPlayer::Touchable(kMultiplier));
    world.video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world.Tap(kMultiplier));
    ASSERT_TRUE(world.RunUntil([&] { return world.video().calls() == 1; }, 120, "the first video"));
    // A second later the offer fades in over the roll and takes a second press.
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable(kMultiplier); }, 240, "the offer over the roll"));
    world.video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world.Tap(kMultiplier));
    EXPECT_EQ(world.video().calls(), 2) << "both presses played a video";
    ASSERT_TRUE(world.RunUntil([&] { return Base().RealGold() == gold + engine::Decimal(17600); }, 600,
                               "+16,000 after the first roll"));
    EXPECT_TRUE(world.RunUntil([] { return ToastText() == "This reward was already multiplied"; }, 600,
                               "the toast after the second roll"));
    ASSERT_TRUE(world.RunUntil([] { return !WindowShown("BattleSuccessWin"); }, 600, "the way home"));
    // Compared only after the window has gone, so that a late second grant would show: it would
    // bring the total to 33,600.
    EXPECT_EQ(Base().RealGold(), gold + engine::Decimal(17600)) << "the multiplied gold once";
    EXPECT_EQ(Base().RealDiamond(), diamonds + 22) << "the multiplied diamonds once";
}

TEST_F(ResultEdges, AReviveVideoThatIsNotReadyAsksToRetryAndClosingTheQuestionDeclines)
{
    // Recording starts before the battle, so a count of zero at the end covers both presses of the
    // revive button.
    EventRecorder revived(GameEvent::GAME_CONTINUE);
    StartStage(2);
    ASSERT_TRUE(player.IdleUntil([] { return WindowShown("BattleReviveWin"); }, 20000, "the revive offer"));
    world.RunSeconds(0.5);
    const int declined = PlayerVideoProxy::Get()->DidNotWatchVideoCnt();
    // The edition whose video SDK can answer that it is not ready yet.
    ClientConfig::Channel = ChannelType::Belvane_Uc;
    PlaceholderAnswer::Set("sdk_not_init_success");
    ASSERT_TRUE(world.Tap("BattleRevive/Panel/ReviveBtn"));
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("MessageCloseTwoBtnWin"); }, 120, "the question"));
    EXPECT_EQ(TextAt("MessageCloseTwoBtn/Panel/ConentText"), "视频还没准备好，是否重试？");
    // The label is read from the Text among the button's children.
    auto* retry = GameWorld::Find("MessageCloseTwoBtn/Panel/ConfirmButton")->GetComponentInChildren<engine::Text>();
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), "重试");
    // Retry: half a second later the revive button is pressed again, and asks again.
    ASSERT_TRUE(world.Tap("MessageCloseTwoBtn/Panel/ConfirmButton"));
    ASSERT_TRUE(world.RunUntil([] { return !WindowShown("MessageCloseTwoBtnWin"); }, 120, "the question closed"));
    world.RunSeconds(0.3);
    EXPECT_FALSE(WindowShown("MessageCloseTwoBtnWin")) << "the retry waits half a second";
    // The answer set above still stands, so the retry meets the same "not ready" and the same
    // question returns.
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("MessageCloseTwoBtnWin"); }, 120, "the question again"));
    EXPECT_TRUE(WindowShown("BattleReviveWin"));
    // Closing the question declines the revive.
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("MessageCloseTwoBtn/Panel/CloseButton"); }, 120));
    ASSERT_TRUE(world.Tap("MessageCloseTwoBtn/Panel/CloseButton"));
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleLevelFailedWin"); }, 240, "the failure window"));
    EXPECT_TRUE(world.RunUntil([] { return !WindowShown("BattleReviveWin") && !WindowShown("BattleWin"); }, 120,
                               "the offer and the battle closed"));
    EXPECT_EQ(Count(revived), 0);
    // One press by hand, one by the retry and one closed question together make a single decline.
    EXPECT_EQ(PlayerVideoProxy::Get()->DidNotWatchVideoCnt(), declined + 1);
}

TEST_F(ResultEdges, AReviveVideoThatNeverAnswersOffersTheCancelButtonWhichDeclines)
{
    EventRecorder revived(GameEvent::GAME_CONTINUE);
    StartStage(2);
    ASSERT_TRUE(player.IdleUntil([] { return WindowShown("BattleReviveWin"); }, 20000, "the revive offer"));
    world.RunSeconds(0.5);
    EXPECT_FALSE(ScriptedPlayer::Touchable("BattleRevive/Panel/ReviveCancelBtn")) << "no cancel before a video";
    const int declined = PlayerVideoProxy::Get()->DidNotWatchVideoCnt();
    // With this answer the video never reports back, so the cancel button is the way out being
    // tested.
    world.video().Push(VideoAnswer::None);
    ASSERT_TRUE(world.Tap("BattleRevive/Panel/ReviveBtn"));
    EXPECT_FALSE(ScriptedPlayer::Touchable("BattleRevive/Panel/ReviveBtn")) << "the revive button goes with the press";
    // Read after the press and compared once the cancel button has come, so the text must have
    // stood still through the whole wait.
    const std::string left = TextAt("BattleRevive/Panel/TimeText");
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("BattleRevive/Panel/ReviveCancelBtn"); }, 1800,
                               "the cancel button after the loading overlay"));
    EXPECT_EQ(TextAt("BattleRevive/Panel/TimeText"), left) << "the countdown waits for the video";
    ASSERT_TRUE(world.Tap("BattleRevive/Panel/ReviveCancelBtn"));
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleLevelFailedWin"); }, 240, "the failure window"));
    EXPECT_TRUE(world.RunUntil([] { return !WindowShown("BattleReviveWin"); }, 120, "the offer closed"));
    EXPECT_EQ(Count(revived), 0);
    // Cancelling counts as one decline, just like closing the retry question.
    EXPECT_EQ(PlayerVideoProxy::Get()->DidNotWatchVideoCnt(), declined + 1);
}

}  // namespace
