// The common dialogs: toast, message boxes, touch blocker and spinner overlay, on the game's
// real view templates.

#include "dialogs_World.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "framework/services/EventName.h"
#include "framework/services/Log.h"
#include "framework/ui/windows/MessageCloseTwoBtnWin.h"
#include "framework/ui/windows/MessageCloseWin.h"
#include "framework/ui/windows/ObstructTouchWin.h"
#include "framework/ui/windows/SloadingWin.h"
#include "framework/ui/windows/ToastWin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using dialogstest::DialogWorld;
using dialogstest::LogCapture;

namespace {

std::string ToastText()
{
    ToastBhvr* view = DialogWorld::Win<ToastWin>().mUIResView();
    return view && view->Text ? view->Text->text() : std::string("<no view>");
}

/// Waits for the open animation of an animated dialog to end (the box then takes clicks).
template <class W>
bool OpenSettled(W& w)
{
    return DialogWorld::FramesUntil([&] { return w.IsActive(); }) && (DialogWorld::Frames(20), w.IsActive());
}

}  // namespace

TEST(DialogsToast, TwoToastsInOneFrameShowOnlyTheFirstForOneSecondOfGameTime)
{
    DialogWorld world;
    ASSERT_TRUE(world.ready);
    auto& toast = DialogWorld::Win<ToastWin>();
    UITools::ShowToastByKey("TipNoGold");
    UITools::ShowToastByKey("TipNoDiamond");
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return toast.IsActive(); }));
    const float shownAt = engine::Time::time();
    EXPECT_EQ(ToastText(), "金币不足");
    ASSERT_NE(toast.HideTimer(), nullptr);

    // While it shows, a further toast is dropped: text and timer stay.
    const auto timer = toast.HideTimer();
    DialogWorld::Frames(10);
    UITools::ShowToastByString("另一条消息");
    EXPECT_EQ(ToastText(), "金币不足");
    EXPECT_EQ(toast.HideTimer(), timer);

    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return !toast.IsActive(); }, 200));
    const float shownFor = engine::Time::time() - shownAt;
    // One second of game time, then the 0.15 s close animation (a few frames of slack).
    EXPECT_GE(shownFor, 1.0f + 0.15f - 0.02f);
    EXPECT_LE(shownFor, 1.0f + 0.15f + 5.0f / 60.0f);
    EXPECT_TRUE(toast.IsBindUI()) << "the toast view is kept";
    EXPECT_EQ(toast.HideTimer(), nullptr);

    // Hidden: the next toast opens within the call, with its own text and a fresh timer.
    UITools::ShowToastByString("已领取");
    EXPECT_TRUE(toast.IsActive());
    EXPECT_EQ(ToastText(), "已领取");
    EXPECT_NE(toast.HideTimer(), nullptr);
}

TEST(DialogsToast, StoppedGameTimeHoldsTheToast)
{
    DialogWorld world;
    auto& toast = DialogWorld::Win<ToastWin>();
    UITools::ShowToastByString("暂停中");
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return toast.IsActive(); }));
    engine::Time::SetTimeScale(0.0f);
    DialogWorld::Frames(180);
    EXPECT_TRUE(toast.IsActive());
    engine::Time::SetTimeScale(1.0f);
    EXPECT_TRUE(DialogWorld::FramesUntil([&] { return !toast.IsActive(); }, 120));
}

TEST(DialogsMessageBox, ConfirmActionThatAsksForTheBoxAgainReplacesItsActionsAndTheBoxCloses)
{
    DialogWorld world;
    auto& box = DialogWorld::Win<MessageCloseWin>();
    std::vector<std::string> ran;
    UITools::ShowMsgClose(
        "MsgQuit",
        [&] {
            ran.push_back("confirm1");
            UITools::ShowMsgClose(
                "MsgAgain", [&] { ran.push_back("confirm2"); }, [&] { ran.push_back("close2"); });
        },
        [&] { ran.push_back("close1"); });
    ASSERT_TRUE(OpenSettled(box));
    MessageCloseBhvr* view = box.mUIResView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ConentText->text(), "确定要退出游戏吗？");

    view->ConfirmButton->Press();
    EXPECT_EQ(ran, (std::vector<std::string>{"confirm1"}));
    EXPECT_EQ(view->ConentText->text(), "确定要退出游戏吗？") << "the box was open: the new text is not shown";
    EXPECT_FALSE(box.isCanHide()) << "the box closes after the action";
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return !box.IsActive(); }));
    EXPECT_EQ(box.mUIResView(), view) << "only hidden: the view is kept";

    // The second caller's actions are the stored ones now, and they are not cleared after use.
    box.Show();
    ASSERT_TRUE(OpenSettled(box));
    view->CloseButton->Press();
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return !box.IsActive(); }));
    box.Show();
    ASSERT_TRUE(OpenSettled(box));
    view->ConfirmButton->Press();
    EXPECT_EQ(ran, (std::vector<std::string>{"confirm1", "close2", "confirm2"}));
}

TEST(DialogsMessageBox, TwoButtonBoxKeepsCaptionsThatALaterCallDoesNotGive)
{
    DialogWorld world;
    auto& box = DialogWorld::Win<MessageCloseTwoBtnWin>();
    int confirms = 0, closes = 0;
    UITools::ShowMsgCloseTwoBtn(
        "MsgBuy", [&] { ++confirms; }, [&] { ++closes; }, "购买", "再想想");
    ASSERT_TRUE(OpenSettled(box));
    MessageCloseTwoBtnBhvr* view = box.mUIResView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ConentText->text(), "花费 200 钻石购买这把枪？");
    EXPECT_EQ(view->ConfirmText->text(), "购买");
    EXPECT_EQ(view->CloseText->text(), "再想想");
    view->CloseButton->Press();
    EXPECT_EQ(closes, 1);
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return !box.IsActive(); }));

    UITools::ShowMsgCloseTwoBtn(
        "MsgQuit", [&] { confirms += 10; }, nullptr, std::nullopt, "不了");
    EXPECT_TRUE(box.IsActive()) << "a hidden box opens within the call";
    EXPECT_EQ(view->ConentText->text(), "确定要退出游戏吗？");
    EXPECT_EQ(view->ConfirmText->text(), "购买");
    EXPECT_EQ(view->CloseText->text(), "不了");
    ASSERT_TRUE(OpenSettled(box));
    view->CloseButton->Press();  // no close action: it only closes
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(box.isCanHide());
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return !box.IsActive(); }));
    box.Show();
    ASSERT_TRUE(OpenSettled(box));
    view->ConfirmButton->Press();
    EXPECT_EQ(confirms, 10);
}

TEST(DialogsObstructTouch, NotShownBeforeHallEntryThenFollowsEveryTemplateLoadWithoutCounting)
{
    DialogWorld world;
    Log::SetLogLevel(LogType::Debug);
    auto& blocker = DialogWorld::Win<ObstructTouchWin>();
    // Before hall entry nothing listens: a template load runs without a blocker.
    auto& box = DialogWorld::Win<MessageCloseWin>();
    box.Show();
    EXPECT_FALSE(blocker.IsBindUI());
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return box.IsActive(); }));
    EXPECT_FALSE(blocker.IsBindUI());

    bool hallShown = false;
    PanelManager::Instance()->OpenBaseWin([&] { hallShown = true; });
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return hallShown; }));
    EXPECT_TRUE(blocker.IsBindUI());
    // The hall's load and that of the top bar it brings along finish and hide it.
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return !blocker.IsActive(); }));
    EXPECT_TRUE(blocker.IsRegisterListener());

    // A template load shows it until the load completes.
    auto& spinner = DialogWorld::Win<SloadingWin>();
    spinner.Show();
    EXPECT_TRUE(blocker.IsActive());
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return spinner.IsActive(); }));
    EXPECT_FALSE(blocker.IsActive());

    // Not counted: two loads under way, the first to finish hides it.
    EventManger::Instance().Trigger(EventName::EVENT_SHOW_OBSTRUCT_TOUCH);
    EventManger::Instance().Trigger(EventName::EVENT_SHOW_OBSTRUCT_TOUCH);
    EventManger::Instance().Trigger(EventName::EVENT_HIDE_OBSTRUCT_TOUCH);
    EXPECT_FALSE(blocker.IsActive());

    // A tap on it is swallowed with a debug line.
    EventManger::Instance().Trigger(EventName::EVENT_SHOW_OBSTRUCT_TOUCH);
    ASSERT_TRUE(blocker.IsActive());
    LogCapture capture;
    blocker.mUIResView()->BgButton->Press();
    EXPECT_EQ(capture.Count("Click the ObstructTouch"), 1);
    EXPECT_TRUE(blocker.IsActive());
}

TEST(DialogsSloading, HideActionRunsOnceAndTheSignTurnsTenDegreesEveryFrame)
{
    DialogWorld world;
    auto& spinner = DialogWorld::Win<SloadingWin>();
    int first = 0, second = 0, cleared = 0;
    spinner.RegHideCB([&] { ++first; });
    spinner.RegHideCB([&] { ++second; });  // replaces the first
    spinner.Show();
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return spinner.IsActive(); }));
    engine::GameObject* sign = spinner.mUIResView()->_loadingSign.Get();
    ASSERT_NE(sign, nullptr);
    // The same step whatever the frame time.
    for (double dt : {1.0 / 60.0, 0.25, 0.001}) {
        const float before = sign->transform()->localEulerAngles().z;
        DialogWorld::Frames(1, dt);
        const float turned = std::fmod(sign->transform()->localEulerAngles().z - before + 360.0f, 360.0f);
        EXPECT_NEAR(turned, 10.0f, 1e-3f) << "frame time " << dt;
    }
    EXPECT_NEAR(sign->transform()->localEulerAngles().x, 0.0f, 1e-4f);
    EXPECT_NEAR(sign->transform()->localEulerAngles().y, 0.0f, 1e-4f);

    spinner.Hide();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(spinner.IsBindUI()) << "a full close drops the view";

    // One-shot: the next close runs nothing; an empty action clears a stored one.
    spinner.Show();
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return spinner.IsActive(); }));
    spinner.RegHideCB([&] { ++cleared; });
    spinner.RegHideCB(nullptr);
    spinner.Hide();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(cleared, 0);
}
