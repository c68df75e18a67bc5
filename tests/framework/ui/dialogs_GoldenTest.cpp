// Offscreen GL screenshots of the start screen, the two-button message box and the in-game log
// viewer over the start screen, compared with
// the committed pictures by RGB with a tolerance. GAME_UPDATE_GOLDEN=1 rewrites the pictures.

#include "dialogs_GoldenWorld.h"

#include "engine/render/backend/GLBackend.h"
#include "engine/render/backend/ImageFile.h"
#include "engine/render/scene/Renderer.h"
#include "engine/ui/widgets/LogViewer.h"
#include "framework/services/EventName.h"
#include "framework/ui/windows/MessageCloseTwoBtnWin.h"
#include "framework/ui/windows/StartWin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using dialogstest::AtCanvas;
using dialogstest::DialogWorld;
using dialogstest::GoldenWorld;

TEST(DialogsGolden, StartScreenAtFortyPercent)
{
    GoldenWorld world;
    REQUIRE_GL(world);
    auto& start = DialogWorld::Win<StartWin>();
    start.Show();
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return start.IsActive(); }));
    EventManger::Instance().Trigger(EventName::EVENT_GAME_START_LOADING_MESSAGE, {"InitConfig", 0.4f, 0.0f});
    StartBhvr* view = start.mUIResView();
    ASSERT_NE(view, nullptr);
    ASSERT_NEAR(view->LoadingSlider->value(), 0.4f, 1e-6f);
    // The version line changes with every release and server; a fixed one keeps the picture stable.
    view->Version->SetText("测试服-1.0.0");
    DialogWorld::Frames(2);

    goldentest::Shot shot;
    world.Check("start_screen", shot);
    if (HasFatalFailure() || shot.rgba.empty()) {
        return;
    }
    // Independent of the picture: the deep blue background and the gold title.
    const glm::ivec3 corner = AtCanvas(shot, -300, -560);
    EXPECT_GT(corner.b, corner.r + 30);
    EXPECT_LT(corner.r, 60);
}

TEST(DialogsGolden, TwoButtonMessageBoxWithChineseTextAndCaptions)
{
    GoldenWorld world;
    REQUIRE_GL(world);
    auto& box = DialogWorld::Win<MessageCloseTwoBtnWin>();
    UITools::ShowMsgCloseTwoBtn(
        "MsgBuy", [] {}, [] {}, "购买", "再想想");
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return box.IsActive(); }));
    DialogWorld::Frames(30);  // past the open animation

    goldentest::Shot shot;
    world.Check("message_two_buttons", shot);
    if (HasFatalFailure() || shot.rgba.empty()) {
        return;
    }
    // Independent of the picture: green confirm on the right, grey-blue close on the left, the
    // panel in between, the dimmed background outside.
    const glm::ivec3 confirm = AtCanvas(shot, 130 + 90, -115 - 30);
    const glm::ivec3 close = AtCanvas(shot, -130 - 90, -115 - 30);
    const glm::ivec3 panel = AtCanvas(shot, -240, 80);
    const glm::ivec3 outside = AtCanvas(shot, 0, -500);
    EXPECT_GT(confirm.g, confirm.r + 60);
    EXPECT_GT(confirm.g, confirm.b + 60);
    EXPECT_GT(close.b, close.r + 20);
    EXPECT_LT(std::abs(close.g - confirm.g), 200);
    EXPECT_GT(panel.b, panel.r + 40);
    EXPECT_LT(outside.r + outside.g + outside.b, panel.r + panel.g + panel.b);
}

TEST(DialogsGolden, LogViewerOverTheStartScreen)
{
    GoldenWorld world;
    REQUIRE_GL(world);
    auto& start = DialogWorld::Win<StartWin>();
    start.Show();
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return start.IsActive(); }));
    start.mUIResView()->Version->SetText("测试服-1.0.0");
    engine::LogViewerFeed::Clear();
    engine::GameObject* go = engine::GameObject::Create("Reporter");
    auto* viewer = go->AddComponent<engine::LogViewer>();
    // Fixed lines (no clock in them) keep the picture stable.
    using engine::LogViewerLevel;
    const std::pair<LogViewerLevel, const char*> lines[] = {
        {LogViewerLevel::Info, "[ClientConfig] ShowVersion: 1.0.5"},
        {LogViewerLevel::Debug, "[Debug] table CfgWeapon: 40 rows"},
        {LogViewerLevel::Info, "Init Complete"},
        {LogViewerLevel::Warning, "[Warning] waiting seam LogicUtil.FlyHandler called"},
        {LogViewerLevel::Error, "[Error] LOGIN failed: connection refused"},
        {LogViewerLevel::Info, "[Info] 签到奖励已就绪"},
    };
    for (const auto& [level, text] : lines) {
        engine::LogViewerFeed::Feed(level, text);
    }
    DialogWorld::Frames(1);
    viewer->levelButton(LogViewerLevel::Debug)->Press();  // Debug lines filtered out
    DialogWorld::Frames(2);
    ASSERT_EQ(viewer->VisibleLines().size(), 5u);

    goldentest::Shot shot;
    world.Check("log_viewer", shot);
    engine::LogViewerFeed::SetCapture(false);
    engine::LogViewerFeed::Clear();
    if (HasFatalFailure() || shot.rgba.empty()) {
        return;
    }
    // Independent of the picture: the dark panel on top, the start screen below it.
    const glm::ivec3 panel = AtCanvas(shot, 250, 100);
    const glm::ivec3 below = AtCanvas(shot, -300, -560);
    EXPECT_LT(panel.r + panel.g + panel.b, 90);
    EXPECT_GT(below.b, below.r + 30);
}
