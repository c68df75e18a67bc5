// The battle windows leave the screen to the player whatever the video or the clips do: the
// powerful-bullet offer after a video that never answers, the boss and gold banners that play
// their entrance and go, the success window that waits for the chest before it leaves, and the
// chest's reward reaching the hall's pop-up through the hall's hook table only.

#include "tests/battle/windows/windows_Support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "battle/windows/BattleSuccessWin.h"
#include "battle/windows/OpenTreasureChestWin.h"
#include "data/config/AppConst.h"
#include "data/config/TreasureChestItemType.h"
#include "data/player/PlayerKVProxy.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "framework/services/EventName.h"
#include "framework/services/GameEvent.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

using namespace battle_windows_test;
using gametest::EventRecorder;
using gametest::ScriptedPlayer;
using gametest::VideoAnswer;

constexpr const char* kOfferGet = "BattleAssistance/Panel/GetButton";
constexpr const char* kOfferClose = "BattleAssistance/Panel/CloseButton";
constexpr const char* kOfferTime = "BattleAssistance/Panel/TimeText";
constexpr const char* kBanner = "Battle/Play/PrepareBossObject";
constexpr const char* kBannerPlate = "Battle/Play/PrepareBossObject/Banner";
constexpr const char* kBannerText = "Battle/Play/PrepareBossObject/Banner/BossPrepareText";

class Recovery : public ::testing::Test {
protected:
    explicit Recovery(gametest::WorldOptions options = {}) : world(options) {}
    void SetUp() override
    {
        ASSERT_TRUE(world.BootToHall());
        world.FinishFirstRunGuide();
        Rec().CharLevel = 3;  // declined offers count from this level on
    }

    /// Back to the hall by giving up from the pause dialog, then the failure window's button.
    void GiveUp()
    {
        ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("Battle/OptionButton"); }, 120));
        ASSERT_TRUE(world.Tap("Battle/OptionButton"));
        ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("Pause/Panel/QuitButton"); }, 120));
        ASSERT_TRUE(world.Tap("Pause/Panel/QuitButton"));
        ASSERT_TRUE(player.LeaveResult());
    }

    GameWorld world;
    ScriptedPlayer player{world};
};

TEST_F(Recovery, APowerfulBulletOfferWhoseVideoNeverAnswersTakesTapsAgainWhenTheScreenComesBack)
{
    EventRecorder reload(GameEvent::EVENT_RELOAD_POWERFUL_BULLET.c_str());
    EventRecorder cancel(GameEvent::EVENT_CANCLE_REALOD_POWERFUL_BULLET.c_str());
    auto video = PlayerVideoProxy::Get();
    // After the video layer gives the screen back with no answer, the player closes the offer,
    // tries the video again, or lets the countdown run out.
    enum class Then { Close, GetAgain, Wait };
    struct Case {
        const char* what;
        Then then;
        int reloads, cancels, declines;
    };
    for (const Case c : {Case{"close", Then::Close, 0, 1, 1}, Case{"get again", Then::GetAgain, 1, 0, 0},
                         Case{"countdown", Then::Wait, 0, 1, 1}}) {
        SCOPED_TRACE(c.what);
        Battle().isPrevGameLevelFail = true;
        const int reloads = Count(reload), cancels = Count(cancel);
        ASSERT_TRUE(StartStageFromHall(world, 2));
        ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable(kOfferGet); }, 120, "the offer"));
        world.video().Push(VideoAnswer::None);
        ASSERT_TRUE(world.Tap(kOfferGet));
        // The video layer's watchdog takes its overlay down after 10 s without an answer.
        ASSERT_TRUE(world.RunUntil([] { return WindowShown("SloadingWin"); }, 120, "the video's overlay"));
        ASSERT_TRUE(world.RunUntil([] { return !WindowShown("SloadingWin"); }, 2400, "the screen given back"));
        world.RunFrames(2);
        ASSERT_TRUE(WindowShown("BattleAssistanceWin"));
        const int declined = video->DidNotWatchVideoCnt();  // the started video cleared it
        const std::string left = TextAt(kOfferTime);
        if (c.then == Then::Close) {
            ASSERT_TRUE(world.Tap(kOfferClose));
        } else if (c.then == Then::GetAgain) {
            world.video().Push(VideoAnswer::Success);
            ASSERT_TRUE(world.Tap(kOfferGet));
        } else {
            world.RunSeconds(1.05);
            EXPECT_NE(TextAt(kOfferTime), left) << "the countdown runs on";
        }
        ASSERT_TRUE(world.RunUntil([] { return !WindowShown("BattleAssistanceWin"); }, 1800, "the offer answered"));
        EXPECT_EQ(Count(reload) - reloads, c.reloads);
        EXPECT_EQ(Count(cancel) - cancels, c.cancels);
        EXPECT_EQ(video->DidNotWatchVideoCnt() - declined, c.declines) << "a decline counts once";
        GiveUp();
    }
}

/// Watches the banner every frame: whether it showed, the widest its plate was drawn (the clip's
/// entrance starts wide and flat) and the frame it became clear again.
struct BannerWatch {
    void Frame()
    {
        engine::GameObject* banner = GameWorld::Find(kBanner);
        engine::GameObject* plate = GameWorld::Find(kBannerPlate);
        if (!banner || !plate) return;
        const float alpha = banner->GetComponent<engine::CanvasGroup>()->alpha;
        if (alpha > 0.99f && !shown) shown = true;
        if (shown) widest = std::max(widest, plate->transform()->localScale().x);
        if (shown && alpha < 0.01f && hiddenAt < 0.0f) hiddenAt = engine::Time::time();
        if (shown && shownAt < 0.0f) shownAt = engine::Time::time();
    }
    bool shown = false;
    float widest = 0.0f;
    float shownAt = -1.0f;
    float hiddenAt = -1.0f;
};

TEST_F(Recovery, TheBossAndGoldBannersPlayTheirEntranceAndHideWhenTheClipEnds)
{
    struct Case {
        const char* what;
        uint32_t stage;
        const char* gold;
        const char* event;
        const char* text;
    };
    for (const Case c : {Case{"boss", 2, "0", GameEvent::PREPARE_TARGET_BOSS, "强敌来袭！"},
                         Case{"gold", 11, "1", GameEvent::START_TARGET_BONUS, "金币目标出现！"}}) {
        SCOPED_TRACE(c.what);
        EventRecorder raised(c.event);
        PlayerKVProxy::CurrentSet("ICLIGM", c.gold);
        ASSERT_TRUE(StartStageFromHall(world, c.stage));
        BannerWatch watch;
        world.SetAfterFrame([&] { watch.Frame(); });
        for (int i = 0; i < 40000 && raised.calls.empty() && ScriptedPlayer::InBattle(); ++i) {
            ASSERT_TRUE(player.PlayFrames(1));
        }
        ASSERT_GE(Count(raised), 1);  // the gold targets of one wave come together
        EXPECT_EQ(TextAt(kBannerText), c.text);
        ASSERT_TRUE(world.RunSeconds(2.5));
        world.SetAfterFrame({});
        EXPECT_TRUE(watch.shown);
        EXPECT_GT(watch.widest, 1.5f) << "the entrance draws the plate wide first";
        ASSERT_GT(watch.hiddenAt, 0.0f) << "the banner never went";
        EXPECT_NEAR(watch.hiddenAt - watch.shownAt, 1.6f, 0.1f) << "clear when the clip has played";
        GiveUp();
    }
}

/// A world whose stage-2 battle brings a chest group (its seed makes the 20 % draw come up).
gametest::WorldOptions ChestWorld()
{
    gametest::WorldOptions options;
    options.seed = 2;
    return options;
}

class ChestRecovery : public Recovery {
protected:
    ChestRecovery() : Recovery(ChestWorld()) {}
};

TEST_F(ChestRecovery, AnEarlyMultiplierLeavesOnlyOnceTheChestIsDone)
{
    constexpr const char* kMultiplier = "BattleSuccess/Panel/Multiple/DoubleRewardBtn";
    AppConst::TreasureChestProbaility = {{TreasureChestItemType::Gold, 100, 60.0f}};
    EventRecorder home(EventName::EVENT_BATTLE_RETURN_HALL);
    Rec().Stage = 2;
    ASSERT_TRUE(world.Tap("Hall/BattleButton"));
    ASSERT_TRUE(player.PlayBattle());
    ASSERT_TRUE(Battle().isGetTreasureChestInGame) << "no chest in this battle";
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleSuccessWin"); }, 120, "the success window"));
    const engine::Decimal gold = Base().RealGold();
    ASSERT_TRUE(world.RunUntil([&] { return Base().RealGold() > gold; }, 120, "the base reward"));
    // The offer is still clear, but its spot takes the press: the multiplied reward comes at once.
    world.video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world.Tap(kMultiplier));
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("OpenTreasureChestWin"); }, 300, "the chest window"));
    ASSERT_TRUE(world.RunUntil([] { return Win<BattleSuccessWin>()->isGetFiveReward; }, 600, "the multiplied reward"));
    world.RunSeconds(4.0);
    EXPECT_TRUE(WindowShown("OpenTreasureChestWin"));
    EXPECT_TRUE(WindowShown("BattleSuccessWin")) << "the success window left the chest window over the hall";
    EXPECT_EQ(Count(home), 0);
    // The player declines the chest: then the window leaves by itself.
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("OpenTreasureChest/Panel/CloseButton"); }, 300));
    ASSERT_TRUE(world.Tap("OpenTreasureChest/Panel/CloseButton"));
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("MessageCloseTwoBtn/Panel/ConfirmButton"); }, 120));
    ASSERT_TRUE(world.Tap("MessageCloseTwoBtn/Panel/ConfirmButton"));
    ASSERT_TRUE(world.RunUntil([&] { return Count(home) == 1; }, 1200, "back in the hall"));
    // Their close animations may still be ending; then nothing of the battle stays over the hall.
    EXPECT_TRUE(world.RunUntil([] { return !WindowShown("BattleSuccessWin") && !WindowShown("OpenTreasureChestWin"); }, 60,
                               "the result windows gone"));
    EXPECT_TRUE(WindowShown("HallWin"));
}

}  // namespace
