// The desktop Back key (Esc) in the booted game: over a pop-up it does what the pop-up's close
// button does, over a pop-up without one nothing, and never presses a close the player cannot
// see (the revive offer's cancel before its video, the success window's close before it fades
// in); over the hall it asks before quitting, also under the trash hint and a toast, which take
// no touches; in a battle it opens the pause dialog, but not in the first stage's tutorial.

#include "tests/support/EventRecorder.h"
#include "tests/support/GameWorld.h"
#include "tests/support/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include "activities/store/TimePropBhvr.h"
#include "collection/economy/BagItem.h"
#include "collection/economy/PlayerMixProxy.h"
#include "collection/guide/GuideWin.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "activities/store/TimePropItemView.h"
#include "activities/store/TimePropWin.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/text/Text.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/GameEvent.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "tests/support/PointerRows.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::GameWorld;
using gametest::ScriptedPlayer;
using gametest::TextAt;
using gametest::WindowShown;

/// Open and done opening (a Back during the opening would close it as a tap would).
bool Settled(const char* controller)
{
    UIWindow* w = PanelManager::Instance()->GetWindowByName(controller);
    return w && w->IsActive() && w->isCanHide() && ScriptedPlayer::Touchable(w->mUIRes()->gameObject()->name());
}

/// A pop-up opened over another in the same layer, and whether Back closes the upper one.
struct TwoPopUps {
    const char* what;
    const char* bottom;
    std::function<void()> openBottom;
    const char* top;
    std::function<void()> openTop;
    bool topCloses;
};

class BackKey : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.BootToHall()); }

    /// Presses and releases Esc, then lets the press take effect.
    void Back()
    {
        world.host().PressBack();
        world.RunFrames(4);
    }

    /// Opens the lower pop-up, then the upper one over it, and presses Back once.
    void BackOverTwo(const TwoPopUps& c)
    {
        c.openBottom();
        ASSERT_TRUE(world.RunUntil([&] { return Settled(c.bottom); }, 240, "the lower pop-up open"));
        c.openTop();
        ASSERT_TRUE(world.RunUntil([&] { return Settled(c.top); }, 240, "the upper pop-up open"));
        Back();
        world.RunSeconds(1.0);
        EXPECT_EQ(WindowShown(c.top), !c.topCloses);
        EXPECT_TRUE(WindowShown(c.bottom)) << "the lower pop-up stays";
        EXPECT_FALSE(engine::Application::quitRequested());
    }

    GameWorld world;
    ScriptedPlayer player{world};
};

TEST_F(BackKey, OverAPopUpItDoesWhatItsCloseButtonDoesAndNothingWithoutOne)
{
    world.FinishFirstRunGuide();
    // The side drawer closes by its arrow, the leaderboard by its own close; the one-button box by
    // its close button, which runs the box's close action; the reward pop-up has only its collect
    // button.
    bool closed = false, got = false;
    struct Case {
        const char* what;
        const char* window;
        std::function<void()> open;
        bool closes;
    };
    const Case cases[] = {
        {"side drawer", "HallSideWin", [&] { ASSERT_TRUE(world.Tap("Hall/ArrowButton")); }, true},
        {"leaderboard", "RankWin", [&] { ASSERT_TRUE(world.Tap("Hall/RankButton")); }, true},
        {"message box", "MessageCloseWin", [&] { UITools::ShowMsgClose("KEY_TIPS_46", {}, [&] { closed = true; }); }, true},
        {"reward pop-up", "CommonRewardWin",
         [&] { UITools::ShowCommonReward({1}, {engine::Decimal(5)}, [&] { got = true; }); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        ASSERT_TRUE(world.RunUntil([&] { return Settled(c.window); }, 240, "the pop-up open"));
        Back();
        world.RunSeconds(1.0);
        EXPECT_FALSE(engine::Application::quitRequested());
        EXPECT_EQ(WindowShown(c.window), !c.closes);
        EXPECT_TRUE(WindowShown("HallWin"));
        EXPECT_FALSE(WindowShown("MessageCloseTwoBtnWin")) << "no question over a pop-up";
    }
    EXPECT_TRUE(closed) << "the box's close action ran";
    EXPECT_FALSE(got) << "nothing collected for the player";
}

TEST_F(BackKey, WithTwoPopUpsInOneLayerOnlyTheTopOneAnswers)
{
    world.FinishFirstRunGuide();
    bool boxClosed = false, asked = false;
    const TwoPopUps cases[] = {
        // The reward pop-up has no close button: Back does nothing, the calendar stays under it.
        {"a reward pop-up over the calendar", "SignWin",
         [&] { PanelManager::Instance()->GetWindowByName("SignWin")->Show(); }, "CommonRewardWin",
         [&] { UITools::ShowCommonReward({1}, {engine::Decimal(5)}, {}); }, false},
        // The question's cancel closes the question alone; the box keeps its close action.
        {"a question over a message box", "MessageCloseWin",
         [&] { UITools::ShowMsgClose("KEY_TIPS_46", {}, [&] { boxClosed = true; }); }, "MessageCloseTwoBtnWin",
         [&] {
             UITools::ShowMsgCloseTwoBtn(
                 "HallQuitAsk", [&] { asked = true; }, {}, "OK", "Cancel");
         },
         true},
    };
    for (const TwoPopUps& c : cases) {
        SCOPED_TRACE(c.what);
        BackOverTwo(c);
        if (HasFatalFailure()) return;
        UIWindow* top = PanelManager::Instance()->GetWindowByName(c.top);
        if (top->IsActive()) top->Hide();
        PanelManager::Instance()->GetWindowByName(c.bottom)->Hide();
        ASSERT_TRUE(world.RunUntil([&] { return !WindowShown(c.top) && !WindowShown(c.bottom); }, 240, "both closed"));
    }
    EXPECT_FALSE(boxClosed) << "the box under the question was not closed by its Back";
    EXPECT_FALSE(asked) << "the question was cancelled, not confirmed";
}

TEST_F(BackKey, WithTwoPopUpsOpenedByTapsOnlyTheTopOneAnswers)
{
    world.FinishFirstRunGuide();
    PlayerSimpleData& rec = *ClientDataManager::Instance().SimpleData;
    GameDB::Instance().PlayerBaseProxy->AddDiamond(20, false);  // the first time prop's price
    rec.SpeedUpRemainingSecond = 1400.0;                        // a video's 300 s would pass the 1,500 s cap
    const int videos = world.video().calls();
    const TwoPopUps cases[] = {
        // A bought prop's reward pop-up over the props: no close button, Back does nothing.
        {"a bought prop's reward over the props", "TimePropWin", [&] { ASSERT_TRUE(world.Tap("Hall/TimePropButton")); },
         "CommonRewardWin",
         [&] {
             auto* props = PanelManager::Find<TimePropWin>();
             ASSERT_NE(props, nullptr);
             engine::LoopScrollRect* list = props->mUIResView()->TimePropScroll.Get();
             ASSERT_TRUE(world.RunUntil([&] { return !list->visibleCells().empty(); }, 240, "the props listed"));
             auto* row = gametest::RowAt<TimePropItemView>(world, list, 0);
             ASSERT_NE(row, nullptr);
             ASSERT_TRUE(gametest::TapObject(world, row->BuyButton->gameObject(), 10));
         },
         false},
        // The speed-up's overflow question over the speed-up: Back is its close, the speed-up stays.
        {"the overflow question over the speed-up", "SpeedUpWin", [&] { ASSERT_TRUE(world.Tap("Hall/DoubleSpeedButton")); },
         "MessageCloseWin", [&] { ASSERT_TRUE(world.Tap("SpeedUp/Panel/DoubleButton")); }, true},
    };
    for (const TwoPopUps& c : cases) {
        SCOPED_TRACE(c.what);
        BackOverTwo(c);
        if (HasFatalFailure()) return;
        // Closed by their own buttons for the next case.
        if (WindowShown("CommonRewardWin")) {
            ASSERT_TRUE(world.Tap("CommonReward/Panel/GetButton"));
        }
        ASSERT_TRUE(world.RunUntil([&] { return !WindowShown(c.top); }, 240, "the upper pop-up closed"));
        ASSERT_TRUE(world.RunUntil([&] { return Settled(c.bottom); }, 240, "the lower pop-up reachable"));
        Back();
        ASSERT_TRUE(world.RunUntil([&] { return !WindowShown(c.bottom); }, 240, "the lower pop-up closed"));
    }
    EXPECT_EQ(world.video().calls(), videos) << "the question was closed, not confirmed: no video";
}

TEST_F(BackKey, OverTheHallItAsksAndQuitsOnlyOnTheConfirm)
{
    world.FinishFirstRunGuide();
    Back();
    ASSERT_TRUE(world.RunUntil([] { return Settled("MessageCloseTwoBtnWin"); }, 240, "the question"));
    EXPECT_EQ(TextAt("MessageCloseTwoBtn/Panel/ConentText"), "退出游戏？");
    EXPECT_FALSE(engine::Application::quitRequested());
    // A second Back is the box's cancel.
    Back();
    ASSERT_TRUE(world.RunUntil([] { return !WindowShown("MessageCloseTwoBtnWin"); }, 240, "the question closed"));
    EXPECT_FALSE(engine::Application::quitRequested());
    Back();
    ASSERT_TRUE(world.RunUntil([] { return Settled("MessageCloseTwoBtnWin"); }, 240, "the question again"));
    ASSERT_TRUE(world.Tap("MessageCloseTwoBtn/Panel/ConfirmButton"));
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(BackKey, OverTheHallWithTheTrashHintItStillAsks)
{
    world.FinishFirstRunGuide();
    // Every unlocked slot holds a gun of its own level: nothing merges, and the hall's hint points
    // from the weakest gun to the trash. The hint lets every touch through to the hall.
    PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
    const int slots = mix.GetTotalUnlockBag();
    for (int i = 0; i < 12; ++i) {
        BagItem* item = mix.GetBagByIndex(i);
        item->ClearGun();
        if (i < slots) {
            item->Birth(static_cast<uint32_t>(i + 1));
            item->BeginOutput(false);
        }
    }
    EventManger::Instance().Trigger(EventName::EVENT_GUN_DATE_CHANGE);
    auto* hint = PanelManager::Find<GuideWin>();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return hint->IsActive(); }, 240, "the trash hint"));
    ASSERT_TRUE(GameDB::Instance().PlayerGuideProxy->IsInDestroyGuide);
    world.RunSeconds(0.5);
    Back();
    EXPECT_TRUE(world.RunUntil([] { return Settled("MessageCloseTwoBtnWin"); }, 240, "the question"))
        << "Back over the hall and its hint did nothing";
    EXPECT_TRUE(hint->IsActive()) << "the hint stays";
    EXPECT_FALSE(engine::Application::quitRequested());
    Back();  // the question's cancel
    ASSERT_TRUE(world.RunUntil([] { return !WindowShown("MessageCloseTwoBtnWin"); }, 240, "the question closed"));

    // The quick buy into the full bag toasts; Back over the toast is still the hall's.
    ASSERT_TRUE(world.Tap("Hall/GunBag/CallButton"));
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("ToastWin"); }, 60, "the full bag's toast"));
    Back();
    EXPECT_TRUE(WindowShown("ToastWin"));
    EXPECT_TRUE(world.RunUntil([] { return Settled("MessageCloseTwoBtnWin"); }, 240, "the question"))
        << "Back over the hall and a toast did nothing";
    EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(BackKey, OverTheResultWindowsItPressesOnlyACloseThePlayerSees)
{
    world.FinishFirstRunGuide();
    ClientDataManager::Instance().SimpleData->Stage = 2;
    ASSERT_TRUE(world.Tap("Hall/BattleButton"));
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::InBattle(); }, 240, "the battle"));
    // Lost by an idle thumb: the revive offer has no cancel until its video was tried.
    ASSERT_TRUE(player.IdleUntil([] { return WindowShown("BattleReviveWin"); }, 20000, "the revive offer"));
    world.RunSeconds(0.5);
    Back();
    EXPECT_TRUE(WindowShown("BattleReviveWin"));
    EXPECT_FALSE(WindowShown("PauseWin"));
    world.video().Push(gametest::VideoAnswer::None);
    ASSERT_TRUE(world.Tap("BattleRevive/Panel/ReviveBtn"));
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("BattleRevive/Panel/ReviveCancelBtn"); }, 1800,
                               "the cancel after the video's overlay"));
    Back();
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleLevelFailedWin"); }, 240, "the failure window"))
        << "Back was not the revive offer's cancel";
    // The failure window's back button goes home.
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("BattleLevelFailed/Panel/BackButton"); }, 600));
    Back();
    ASSERT_TRUE(world.RunUntil([&] { return world.InHall() && !WindowShown("BattleLevelFailedWin"); }, 1200,
                               "the hall after the failure window"));

    // Won: the success window's close button waits half a second, still clear, before it fades in
    // (a battle that shot a chest is left and played again: the chest window would be on top).
    auto closeGroup = [] {
        engine::GameObject* close = GameWorld::Find("BattleSuccess/Panel/CloseBtn");
        return close ? close->GetComponent<engine::CanvasGroup>() : nullptr;
    };
    auto aboutToFadeIn = [&] {
        engine::CanvasGroup* g = closeGroup();
        return g && g->blocksRaycasts && g->alpha == 0.0f;
    };
    constexpr const char* kChestClose = "OpenTreasureChest/Panel/CloseButton";
    bool ready = false;
    for (int battle = 0; battle < 4 && !ready; ++battle) {
        ASSERT_TRUE(world.Tap("Hall/BattleButton"));
        ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::InBattle(); }, 240, "a won battle"));
        ASSERT_TRUE(player.PlayBattle());
        ASSERT_TRUE(world.RunUntil([&] { return aboutToFadeIn() || ScriptedPlayer::Touchable(kChestClose); }, 600,
                                   "the close button about to fade in, or the chest"));
        ready = aboutToFadeIn();
        if (ready) break;
        ASSERT_TRUE(world.Tap(kChestClose));
        ASSERT_TRUE(world.RunUntil([] { return Settled("MessageCloseTwoBtnWin"); }, 240, "the chest's question"));
        ASSERT_TRUE(world.Tap("MessageCloseTwoBtn/Panel/ConfirmButton"));
        ASSERT_TRUE(player.LeaveResult());
    }
    ASSERT_TRUE(ready) << "every battle shot a chest";
    Back();
    world.RunSeconds(1.0);
    ASSERT_TRUE(WindowShown("BattleSuccessWin")) << "Back pressed a close button the player cannot see";
    ASSERT_TRUE(world.RunUntil([&] { return closeGroup()->alpha > 0.5f; }, 240, "the close button shown"));
    Back();
    EXPECT_TRUE(world.RunUntil([&] { return world.InHall() && !WindowShown("BattleSuccessWin"); }, 1200,
                               "the hall after the success window"));
    EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(BackKey, InABattleItPausesButNotInTheTutorial)
{
    gametest::EventRecorder pause(GameEvent::GAME_PAUSE);
    // The first stage is the tutorial, entered by the guide's hand: Back does nothing there.
    ASSERT_TRUE(world.RunUntil([] { return GameWorld::Find("Guide/TargetBox/BattleButton") != nullptr; }, 120));
    ASSERT_TRUE(world.Tap("Guide/TargetBox/BattleButton"));
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::InBattle(); }, 240, "the tutorial battle"));
    world.RunSeconds(1.0);
    Back();
    world.RunSeconds(0.5);
    EXPECT_FALSE(WindowShown("PauseWin")) << "no pause in the tutorial";
    EXPECT_FALSE(engine::Application::quitRequested());
    ASSERT_TRUE(player.PlayBattle());
    ASSERT_TRUE(player.LeaveResult());
    world.FinishFirstRunGuide();

    ClientDataManager::Instance().SimpleData->Stage = 2;
    ASSERT_TRUE(world.Tap("Hall/BattleButton"));
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::InBattle(); }, 240, "the battle"));
    world.RunSeconds(1.0);
    Back();
    ASSERT_TRUE(world.RunUntil([&] { return !pause.calls.empty(); }, 240, "the pause"));
    EXPECT_TRUE(engine::ArgBool(pause.calls.back(), 0));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Over the pause dialog Back is its close button: the battle goes on.
    Back();
    ASSERT_TRUE(world.RunUntil([] { return !WindowShown("PauseWin"); }, 240, "the pause closed"));
    EXPECT_FALSE(engine::ArgBool(pause.calls.back(), 0));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(ScriptedPlayer::InBattle());
    EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(BackKey, AQuickDoubleBackClosesOnlyTheTopWindow)
{
    world.FinishFirstRunGuide();
    // Each upper window plays a close animation: the second Back comes while it still runs, and
    // is the closing window's (refused), never the one below it.
    struct Case {
        const char* what;
        const char* bottom;
        std::function<void()> openBottom;
        const char* top;
        std::function<void()> openTop;
    };
    const Case cases[] = {
        {"the calendar over the leaderboard", "RankWin", [&] { ASSERT_TRUE(world.Tap("Hall/RankButton")); }, "SignWin",
         [] { PanelManager::Instance()->GetWindowByName("SignWin")->Show(); }},
        {"the leaderboard over the task window", "TaskWin",
         [] { PanelManager::Instance()->GetWindowByName("TaskWin")->Show(); }, "RankWin",
         [] { PanelManager::Instance()->GetWindowByName("RankWin")->Show(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.openBottom();
        ASSERT_TRUE(world.RunUntil([&] { return Settled(c.bottom); }, 240, "the lower window open"));
        c.openTop();
        ASSERT_TRUE(world.RunUntil([&] { return Settled(c.top); }, 240, "the upper window open"));
        world.host().PressBack();
        world.RunFrames(3);
        UIWindow* top = PanelManager::Instance()->GetWindowByName(c.top);
        ASSERT_TRUE(top->IsActive() && !top->isCanHide()) << "the upper window is not playing its close";
        world.host().PressBack();
        world.RunFrames(3);
        world.RunSeconds(1.5);
        EXPECT_FALSE(WindowShown(c.top));
        EXPECT_TRUE(WindowShown(c.bottom)) << "the second Back of a double Esc closed the window below";
        EXPECT_FALSE(engine::Application::quitRequested());
        PanelManager::Instance()->GetWindowByName(c.bottom)->Hide();
        ASSERT_TRUE(world.RunUntil([&] { return !WindowShown(c.bottom); }, 240, "the lower window closed"));
    }
}

}  // namespace
