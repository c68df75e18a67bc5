// An offscreen GL picture of the booted hall with the top bar over it, compared with the committed
// picture by RGB with a tolerance. GAME_UPDATE_GOLDEN=1 rewrites it (look at it before committing).

#include "tests/support/GoldenHall.h"

#include <gtest/gtest.h>

#include "engine/render/scene/Renderer.h"
#include "framework/ui/PanelManager.h"
#include "hall/topbar/TopPlayerInfoWin.h"

namespace {

TEST(HallGolden, HallWithTheTopBar)
{
    goldentest::GoldenHall hall;
    REQUIRE_GOLDEN_GL(hall);
    gametest::GameWorld& world = hall.World();
    ASSERT_TRUE(world.BootToHall());
    world.FinishFirstRunGuide();  // the bar itself, not the first-run lesson's dim over it
    auto* bar = PanelManager::Instance()->GetWindow<TopPlayerInfoWin>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return bar->IsActive(); }, 120));
    world.RunSeconds(1.0);  // past the open fades

    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall.Check("hall", "hall_topbar", shot));
    engine::Renderer::ResetState();
    if (shot.rgba.empty()) return;
    // The gold chip's dark strip sits right of the middle near the top; the coin on its left is gold.
    const glm::ivec3 coin = goldentest::AtTopLeft(shot, 320 + 30 - 66, 48);
    EXPECT_GT(coin.r, coin.b + 60);
}

}  // namespace
