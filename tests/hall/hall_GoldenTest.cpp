// An offscreen GL picture of the booted hall with the top bar over it, compared with the committed
// picture by RGB with a tolerance. GAME_UPDATE_GOLDEN=1 rewrites it (look at it before committing).

#include "tests/support/GameWorld.h"
#include "tests/engine/render/GoldenImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "engine/platform/Screen.h"
#include "engine/render/GLBackend.h"
#include "engine/render/Renderer.h"
#include "framework/ui/PanelManager.h"
#include "hall/TopPlayerInfoWin.h"

namespace {

// A scaled copy of the 640 x 1200 reference canvas.
constexpr int kWidth = 480, kHeight = 900;

/// RGB at a point given in reference-canvas units from the top-left corner (y down).
glm::ivec3 AtTopLeft(const goldentest::Shot& shot, float x, float y)
{
    const float scale = static_cast<float>(shot.width) / 640.0f;
    const size_t i = (static_cast<size_t>(y * scale) * shot.width + static_cast<size_t>(x * scale)) * 4;
    return {shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2]};
}

TEST(HallGolden, HallWithTheTopBar)
{
    gametest::WorldOptions options;
    options.startPeer = false;
    gametest::GameWorld world(options);
    engine::Renderer::ResetState();
    std::string error;
    auto gl = engine::GLBackend::CreateOffscreen(kWidth, kHeight, error);
    if (!gl) GTEST_SKIP() << "offscreen GL unavailable: " << error;
    const std::string renderer = gl->rendererName();
    engine::Renderer::SetBackend(std::move(gl));
    engine::Screen::SetSize(kWidth, kHeight);
    ASSERT_TRUE(world.BootToHall());
    auto* bar = PanelManager::Instance()->GetWindow<TopPlayerInfoWin>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return bar->IsActive(); }, 120));
    world.RunSeconds(1.0);  // past the open fades

    goldentest::Shot shot;
    const std::string golden = (std::filesystem::path(GAME_SOURCE_DIR) / "tests/hall/golden/hall_topbar.png").string();
    const std::string out = (std::filesystem::current_path() / "actual_hall_topbar.png").string();
    ASSERT_NO_FATAL_FAILURE(goldentest::CaptureAndCompare(golden, out, renderer, kWidth, kHeight, shot));
    if (shot.rewritten) std::cout << "golden picture hall_topbar rewritten from " << renderer << "\n";
    engine::Renderer::ResetState();
    if (shot.rgba.empty()) return;
    // The gold chip's dark strip sits right of the middle near the top; the coin on its left is gold.
    const glm::ivec3 coin = AtTopLeft(shot, 320 + 30 - 66, 48);
    EXPECT_GT(coin.r, coin.b + 60);
}

}  // namespace
