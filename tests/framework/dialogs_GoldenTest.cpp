// Offscreen GL screenshots of the start screen, the two-button message box and the in-game log
// viewer over the start screen, compared with
// the committed pictures by RGB with a tolerance. GAME_UPDATE_GOLDEN=1 rewrites the pictures.

#include "dialogs_World.h"
#include "tests/engine/render/GoldenImage.h"

#include "engine/render/GLBackend.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/platform/LogViewer.h"
#include "framework/EventName.h"
#include "framework/ui/windows/MessageCloseTwoBtnWin.h"
#include "framework/ui/windows/StartWin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using dialogstest::DialogWorld;

namespace {

// A scaled copy of the 640 x 1200 reference canvas (same aspect ratio).
constexpr int kWidth = 480, kHeight = 900;

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    /// RGB at a point given in reference-canvas units from the centre (y up).
    glm::ivec3 AtCanvas(float x, float y) const
    {
        const float scale = static_cast<float>(width) / 640.0f;
        const int px = static_cast<int>(width * 0.5f + x * scale);
        const int pyFromTop = static_cast<int>(height * 0.5f - y * scale);
        const size_t i = (static_cast<size_t>(pyFromTop) * width + px) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

/// A dialog world drawing through offscreen GL; skipped where GL is not available.
struct GoldenWorld : DialogWorld {
    std::string renderer;
    bool hasGl = false;
    std::string error;
    GoldenWorld() : DialogWorld(kWidth, kHeight)
    {
        engine::Renderer::ResetState();
        auto gl = engine::GLBackend::CreateOffscreen(kWidth, kHeight, error);
        if (!gl) {
            return;
        }
        renderer = gl->rendererName();
        engine::Renderer::SetBackend(std::move(gl));
        hasGl = true;
    }
    ~GoldenWorld() { engine::Renderer::ResetState(); }

    /// Captures the screen, compares it with the golden picture (or rewrites it) and hands the
    /// pixels back for spot checks.
    void CheckAgainstGolden(const std::string& name, Pixels& shot)
    {
        const std::filesystem::path file = name + ".png";
        const std::string golden = (std::filesystem::path(GAME_SOURCE_DIR) / "tests/framework/golden" / file).string();
        const std::string out = (std::filesystem::current_path() / ("actual_" + file.string())).string();
        goldentest::Shot captured;
        ASSERT_NO_FATAL_FAILURE(goldentest::CaptureAndCompare(golden, out, renderer, kWidth, kHeight, captured));
        if (captured.rewritten) {
            std::cout << "golden picture " << name << " rewritten from " << renderer << "\n";
        }
        shot.width = captured.width;
        shot.height = captured.height;
        shot.rgba = std::move(captured.rgba);
    }
};

}  // namespace

TEST(DialogsGolden, StartScreenAtFortyPercent)
{
    GoldenWorld world;
    if (!world.hasGl) {
        GTEST_SKIP() << "offscreen GL unavailable: " << world.error;
    }
    ASSERT_TRUE(world.ready);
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

    Pixels shot;
    world.CheckAgainstGolden("start_screen", shot);
    if (HasFatalFailure() || shot.rgba.empty()) {
        return;
    }
    // Independent of the picture: the deep blue background and the gold title.
    const glm::ivec3 corner = shot.AtCanvas(-300, -560);
    EXPECT_GT(corner.b, corner.r + 30);
    EXPECT_LT(corner.r, 60);
}

TEST(DialogsGolden, TwoButtonMessageBoxWithChineseTextAndCaptions)
{
    GoldenWorld world;
    if (!world.hasGl) {
        GTEST_SKIP() << "offscreen GL unavailable: " << world.error;
    }
    ASSERT_TRUE(world.ready);
    auto& box = DialogWorld::Win<MessageCloseTwoBtnWin>();
    UITools::ShowMsgCloseTwoBtn("MsgBuy", [] {}, [] {}, "购买", "再想想");
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return box.IsActive(); }));
    DialogWorld::Frames(30);  // past the open animation

    Pixels shot;
    world.CheckAgainstGolden("message_two_buttons", shot);
    if (HasFatalFailure() || shot.rgba.empty()) {
        return;
    }
    // Independent of the picture: green confirm on the right, grey-blue close on the left, the
    // panel in between, the dimmed background outside.
    const glm::ivec3 confirm = shot.AtCanvas(130 + 90, -115 - 30);
    const glm::ivec3 close = shot.AtCanvas(-130 - 90, -115 - 30);
    const glm::ivec3 panel = shot.AtCanvas(-240, 80);
    const glm::ivec3 outside = shot.AtCanvas(0, -500);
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
    if (!world.hasGl) {
        GTEST_SKIP() << "offscreen GL unavailable: " << world.error;
    }
    ASSERT_TRUE(world.ready);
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

    Pixels shot;
    world.CheckAgainstGolden("log_viewer", shot);
    engine::LogViewerFeed::SetCapture(false);
    engine::LogViewerFeed::Clear();
    if (HasFatalFailure() || shot.rgba.empty()) {
        return;
    }
    // Independent of the picture: the dark panel on top, the start screen below it.
    const glm::ivec3 panel = shot.AtCanvas(250, 100);
    const glm::ivec3 below = shot.AtCanvas(-300, -560);
    EXPECT_LT(panel.r + panel.g + panel.b, 90);
    EXPECT_GT(below.b, below.r + 30);
}
