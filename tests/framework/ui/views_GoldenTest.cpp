// Offscreen GL screenshots of the loading panel, the hall, the toast, the spinner overlay, the
// start screen's failure tip and the touch blocker over the booted hall while a view loads,
// compared with the committed pictures by RGB with a tolerance. They guard the look of the view
// templates when the templates are regenerated. GAME_UPDATE_GOLDEN=1 rewrites the pictures.

#include "dialogs_GoldenWorld.h"
#include "tests/support/GoldenHall.h"

#include "engine/platform/HeadlessHost.h"
#include "engine/render/backend/GLBackend.h"
#include "engine/render/scene/Renderer.h"
#include "hall/screen/HallWin.h"
#include "framework/ui/windows/LoadingWin.h"
#include "framework/ui/windows/ObstructTouchWin.h"
#include "framework/services/EventName.h"
#include "framework/ui/windows/SloadingWin.h"
#include "framework/ui/windows/StartWin.h"
#include "framework/ui/windows/ToastWin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

using dialogstest::AtCanvas;
using dialogstest::DialogWorld;
using dialogstest::GoldenWorld;

TEST(ViewsGolden, LoadingPanelHalfway)
{
    GoldenWorld world;
    REQUIRE_GL(world);
    auto& loading = DialogWorld::Win<LoadingWin>();
    loading.Show();
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return loading.IsActive(); }));
    loading.mUIResView()->LoadingSlider->SetValue(0.5f);
    DialogWorld::Frames(2);

    goldentest::Shot shot;
    world.Check("loading_panel", shot);
    if (HasFatalFailure() || shot.rgba.empty()) {
        return;
    }
    // The green fill stops at the middle of the bar (bar 520 wide at 160 above the bottom).
    const glm::ivec3 filled = AtCanvas(shot, -130, -440);
    const glm::ivec3 empty = AtCanvas(shot, 130, -440);
    EXPECT_GT(filled.g, filled.r + 80);
    EXPECT_LT(empty.g, 60);
}

TEST(ViewsGolden, HallBackgroundAndTitle)
{
    GoldenWorld world;
    REQUIRE_GL(world);
    auto& hall = DialogWorld::Win<HallWin>();
    hall.Show();
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return hall.IsActive(); }));
    DialogWorld::Frames(2);

    goldentest::Shot shot;
    world.Check("hall_panel", shot);
    if (HasFatalFailure() || shot.rgba.empty()) {
        return;
    }
    const glm::ivec3 corner = AtCanvas(shot, -300, -560);
    EXPECT_GT(corner.b, corner.r + 40);
}

TEST(ViewsGolden, ToastWithChineseText)
{
    GoldenWorld world;
    REQUIRE_GL(world);
    auto& toast = DialogWorld::Win<ToastWin>();
    UITools::ShowToastByKey("TipNoDiamond");
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return toast.IsActive(); }));
    DialogWorld::Frames(20);  // past the open animation, well before the 1 s hide

    goldentest::Shot shot;
    world.Check("toast", shot);
    if (HasFatalFailure() || shot.rgba.empty()) {
        return;
    }
    // The dark strip sits above the centre; the screen elsewhere keeps the clear colour.
    const glm::ivec3 strip = AtCanvas(shot, -250, 180);
    const glm::ivec3 below = AtCanvas(shot, -250, 0);
    EXPECT_LT(strip.r + strip.g + strip.b, below.r + below.g + below.b);
}

TEST(ViewsGolden, SpinnerOverlay)
{
    GoldenWorld world;
    REQUIRE_GL(world);
    auto& spinner = DialogWorld::Win<SloadingWin>();
    spinner.Show();
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return spinner.IsActive(); }));
    DialogWorld::Frames(3);

    goldentest::Shot shot;
    world.Check("sloading", shot);
}

TEST(ViewsGolden, StartScreenFailureTipWithRetryButton)
{
    GoldenWorld world;
    REQUIRE_GL(world);
    auto& start = DialogWorld::Win<StartWin>();
    start.Show();
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return start.IsActive(); }));
    bool retried = false;
    EventManger::Instance().Trigger(
        EventName::EVENT_GAME_START_TIP,
        {std::string("加载失败，请检查网络后重试"), engine::Value(engine::Value::Callback([&] { retried = true; }))});
    StartBhvr* view = start.mUIResView();
    ASSERT_NE(view, nullptr);
    view->Version->SetText("测试服-1.0.0");
    DialogWorld::Frames(2);

    goldentest::Shot shot;
    world.Check("start_failure_tip", shot);
    if (HasFatalFailure() || shot.rgba.empty()) {
        return;
    }
    // The green retry button below the tip text, on the blue panel.
    const glm::ivec3 button = AtCanvas(shot, -100, -90);
    const glm::ivec3 panel = AtCanvas(shot, -230, 0);
    EXPECT_GT(button.g, button.r + 60);
    EXPECT_GT(panel.b, panel.r + 40);
    view->TipButton->Press();
    EXPECT_TRUE(retried);
}

TEST(ViewsGolden, TouchBlockerOverTheHallWhileTheShopLoads)
{
    goldentest::GoldenHall hall;
    REQUIRE_GOLDEN_GL(hall);
    gametest::GameWorld& world = hall.World();
    ASSERT_TRUE(world.BootToHall());
    world.FinishFirstRunGuide();
    world.RunSeconds(1.0);  // the hall and its bar settled
    auto* blocker = PanelManager::Instance()->GetWindow<ObstructTouchWin>();
    ASSERT_NE(blocker, nullptr);
    ASSERT_FALSE(blocker->IsActive());
    // The shop's view is not loaded yet: from the tap until its template arrives, the blocker
    // takes every touch, and it must not hide or dim the hall meanwhile.
    engine::GameObject* shop = gametest::GameWorld::Find("Hall/ShopButton");
    glm::vec2 at;
    ASSERT_TRUE(shop && gametest::GameWorld::ScreenPointOf(*shop, at));
    world.host().Tap(at);
    ASSERT_TRUE(world.RunUntil([&] { return blocker->IsActive(); }, 10, "the blocker"));

    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall.Check("framework", "obstruct_touch_loading", shot));
    ObstructTouchBhvr* view = blocker->mUIResView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(goldentest::TextsOf(*view->gameObject()).empty()) << "the blocker shows no text";
    ASSERT_TRUE(world.RunUntil([&] { return !blocker->IsActive(); }, 10, "the shop's view loaded"));
    engine::Renderer::ResetState();
}
