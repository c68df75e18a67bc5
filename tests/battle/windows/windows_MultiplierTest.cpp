// The success window's multiplier pays its offer once, whatever the videos do: a second video of
// the same offer watched in the same showing (pressed again over the roll) pays nothing, not at
// the way home, not at the next save, and not when its answer comes after the window left; a video
// that answers after the window left with its base pays the difference to the multiplied amount,
// not the multiplied amount on top of the base.

#include "tests/battle/windows/windows_Support.h"

#include <gtest/gtest.h>

#include <memory>

#include "battle/windows/BattleSuccessWin.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/settings/Settings.h"
#include "framework/services/EventName.h"
#include "sdk/video/PlayerVideoProxy.h"
#include "tests/support/Payouts.h"

namespace {

using namespace battle_windows_test;
using engine::Decimal;
using gametest::EventRecorder;
using gametest::ScriptedPlayer;
using gametest::TickedGold;
using gametest::VideoAnswer;

constexpr const char* kMultiplier = "BattleSuccess/Panel/Multiple/DoubleRewardBtn";
constexpr const char* kClose = "BattleSuccess/Panel/CloseBtn";
// Stage 2 won by the thumb: its base, and the first multiplier a player ever gets.
const Decimal kBaseGold(1600);
constexpr uint64_t kBaseDiamonds = 2;
constexpr uint32_t kFirstRatio = 10;

class Multiplier : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override { End(); }

    /// A fresh game in the hall past the first run, with a bag that produces nothing.
    void Start()
    {
        world = std::make_unique<GameWorld>();
        player = std::make_unique<ScriptedPlayer>(*world);
        ASSERT_TRUE(world->BootToHall());
        world->FinishFirstRunGuide();
        gametest::EmptyBag();  // no gun's output mixes into the counts
        world->RunFrames(2);
        outputs = std::make_unique<EventRecorder>(EventName::EVENT_ROLE_OUTPUT);
        gold = Base().RealGold();
        diamonds = Base().RealDiamond();
    }
    void End()
    {
        engine::Settings::Global().Set("VideoAnswer", "");
        outputs.reset();
        player.reset();
        world.reset();
    }

    /// Wins stage 2 and waits for the base the opening clip pays (the offer fades in a second later).
    void WinStageTwo()
    {
        ASSERT_TRUE(StartStageFromHall(*world, 2));
        ASSERT_TRUE(player->PlayBattle());
        ASSERT_TRUE(world->RunUntil([] { return WindowShown("BattleSuccessWin"); }, 120, "the success window"));
        ASSERT_TRUE(
            world->RunUntil([&] { return Base().RealDiamond() == diamonds + kBaseDiamonds; }, 240, "the base by the clip"));
        ASSERT_EQ(Win<BattleSuccessWin>()->rewardRatio, kFirstRatio);
        ExpectPaid(kBaseGold, kBaseDiamonds, "the base by the clip");
    }

    /// Gold (less the guns' ticks) and diamonds gained since Start.
    void ExpectPaid(const Decimal& wantGold, uint64_t wantDiamonds, const char* when)
    {
        EXPECT_EQ((Base().RealGold() - TickedGold(*outputs) - gold).ToString(), wantGold.ToString()) << when;
        EXPECT_EQ(Base().RealDiamond() - diamonds, wantDiamonds) << when;
    }

    /// A save as the phone makes it when the player switches away, and back.
    void SaveByLeavingTheApp()
    {
        world->host().Pause();
        world->host().Resume();
        world->RunFrames(4);
    }

    std::unique_ptr<GameWorld> world;
    std::unique_ptr<ScriptedPlayer> player;
    std::unique_ptr<EventRecorder> outputs;
    Decimal gold;
    uint64_t diamonds = 0;
};

TEST_F(Multiplier, ASecondVideoOfTheSameOfferPaysNothingNowOrAtTheNextSave)
{
    WinStageTwo();
    if (HasFatalFailure()) return;
    // The offer is still clear, but its spot already takes a press: the video plays, the strip
    // rolls, and a second later the offer fades in over the roll and takes a second press.
    ASSERT_FALSE(ScriptedPlayer::Touchable(kMultiplier));
    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world->Tap(kMultiplier));
    ASSERT_TRUE(world->RunUntil([] { return ScriptedPlayer::Touchable(kMultiplier); }, 240, "the offer over the roll"));
    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world->Tap(kMultiplier));
    EXPECT_EQ(world->video().calls(), 2) << "both presses played a video";
    ASSERT_TRUE(world->RunUntil([] { return !WindowShown("BattleSuccessWin"); }, 1800, "the way home"));
    world->RunSeconds(3.0);
    const Decimal times(static_cast<int64_t>(kFirstRatio));
    ExpectPaid(kBaseGold + kBaseGold * times, kBaseDiamonds * (1 + kFirstRatio), "back in the hall");
    SaveByLeavingTheApp();
    ExpectPaid(kBaseGold + kBaseGold * times, kBaseDiamonds * (1 + kFirstRatio), "after the save");
}

TEST_F(Multiplier, ASecondPressWhoseVideoAnswersAfterTheWindowLeftPaysNothingMore)
{
    WinStageTwo();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(ScriptedPlayer::Touchable(kMultiplier));
    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world->Tap(kMultiplier));
    ASSERT_TRUE(world->RunUntil([] { return ScriptedPlayer::Touchable(kMultiplier); }, 240, "the offer over the roll"));
    // The second press's video answers 15 s later, long after the window went home.
    engine::Settings::Global().Set("VideoAnswer", "success@15");
    ASSERT_TRUE(world->Tap(kMultiplier));
    EXPECT_EQ(world->video().calls(), 2) << "both presses played a video";
    ASSERT_TRUE(world->RunUntil([] { return !WindowShown("BattleSuccessWin"); }, 1800, "the way home"));
    const Decimal times(static_cast<int64_t>(kFirstRatio));
    ExpectPaid(kBaseGold + kBaseGold * times, kBaseDiamonds * (1 + kFirstRatio), "back in the hall");
    world->RunSeconds(16.0);
    ExpectPaid(kBaseGold + kBaseGold * times, kBaseDiamonds * (1 + kFirstRatio), "after the late answer");
}

TEST_F(Multiplier, AVideoAnsweringAfterTheWindowLeftPaysOnlyTheDifference)
{
    // The answer comes 15 s after the press; the watchdog gives the screen back at 10 s and the
    // player leaves with the base: soon, or just before the answer, so that it comes while the
    // window is on its way home.
    struct Case {
        const char* what;
        double closeAt;
    };
    const Case cases[] = {{"after the way home", 10.5}, {"during the way home", 14.9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) {
            End();
            Start();
            if (HasFatalFailure()) return;
        }
        WinStageTwo();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(world->RunUntil([] { return ScriptedPlayer::Touchable(kMultiplier); }, 240, "the offer"));
        engine::Settings::Global().Set("VideoAnswer", "success@15");
        ASSERT_TRUE(world->Tap(kMultiplier));
        world->RunSeconds(10.5);
        ASSERT_FALSE(PlayerVideoProxy::Get()->IsRequestPending());
        ASSERT_TRUE(world->RunUntil([] { return ScriptedPlayer::Touchable(kClose); }, 240, "the close button"));
        world->RunSeconds(c.closeAt - 10.5);
        ASSERT_TRUE(world->Tap(kClose));
        ASSERT_TRUE(world->RunUntil([] { return !WindowShown("BattleSuccessWin"); }, 1200, "the way home"));
        world->RunSeconds(5.0);
        const Decimal times(static_cast<int64_t>(kFirstRatio));
        ExpectPaid(kBaseGold * times, kBaseDiamonds * kFirstRatio, "the late answer: the multiplied amount in all");
        SaveByLeavingTheApp();
        ExpectPaid(kBaseGold * times, kBaseDiamonds * kFirstRatio, "after the save");
    }
}

}  // namespace
