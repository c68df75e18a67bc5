// An offscreen GL picture of the board's first run at the merge lesson: the screen dark but for
// cells 0 and 1, the hand on its way from cell 1 to cell 0. Compared with the committed picture
// by RGB with a tolerance; GAME_UPDATE_GOLDEN=1 rewrites it (look at it before committing).

#include "tests/support/GameWorld.h"
#include "tests/engine/render/GoldenImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "collection/GuideWin.h"
#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/render/GLBackend.h"
#include "engine/render/Renderer.h"
#include "framework/ui/PanelManager.h"

namespace {

constexpr int kWidth = 480, kHeight = 900;

/// RGB at a point given in reference-canvas units from the top-left corner (y down).
glm::ivec3 AtTopLeft(const goldentest::Shot& shot, float x, float y)
{
    const float scale = static_cast<float>(shot.width) / 640.0f;
    const size_t i = (static_cast<size_t>(y * scale) * shot.width + static_cast<size_t>(x * scale)) * 4;
    return {shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2]};
}

/// Presses a button directly (the finger plays the first run in guide_FirstRunTest).
bool Press(engine::GameObject* object)
{
    engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
    if (!button) return false;
    button->Press();
    return true;
}

TEST(GuideGolden, TheMergeLessonOfTheFirstRun)
{
    gametest::GameWorld world;
    engine::Renderer::ResetState();
    std::string error;
    auto gl = engine::GLBackend::CreateOffscreen(kWidth, kHeight, error);
    if (!gl) GTEST_SKIP() << "offscreen GL unavailable: " << error;
    const std::string renderer = gl->rendererName();
    engine::Renderer::SetBackend(std::move(gl));
    engine::Screen::SetSize(kWidth, kHeight);
    ASSERT_TRUE(world.BootToHall());
    auto lifted = [](const char* name) { return gametest::GameWorld::Find(std::string("Guide/TargetBox/") + name); };
    ASSERT_TRUE(world.RunUntil([&] { return lifted("BattleButton") != nullptr; }, 120, "the battle lesson"));
    world.RunSeconds(0.5);
    ASSERT_TRUE(Press(lifted("BattleButton")));
    ASSERT_TRUE(world.RunUntil([&] { return lifted("CallButton") != nullptr; }, 300, "the buy lesson"));
    world.RunSeconds(0.5);
    ASSERT_TRUE(Press(lifted("CallButton")));
    ASSERT_TRUE(world.RunUntil([&] { return lifted("Bag1") != nullptr; }, 60, "the merge lesson"));
    ASSERT_EQ(ClientDataManager::Instance().SimpleData->GuideStep, 3);
    world.RunSeconds(1.0);  // the hand halfway through its second run

    goldentest::Shot shot;
    const std::string golden =
        (std::filesystem::path(GAME_SOURCE_DIR) / "tests/collection/golden/guide_first_run.png").string();
    const std::string out = (std::filesystem::current_path() / "actual_guide_first_run.png").string();
    ASSERT_NO_FATAL_FAILURE(goldentest::CaptureAndCompare(golden, out, renderer, kWidth, kHeight, shot));
    if (shot.rewritten) std::cout << "golden picture guide_first_run rewritten from " << renderer << "\n";
    engine::Renderer::ResetState();
    if (shot.rgba.empty()) return;
    // The hall's title behind the dark layer is dimmed: no bright pixel near the top middle.
    const glm::ivec3 top = AtTopLeft(shot, 320, 200);
    EXPECT_LT(top.r + top.g + top.b, 3 * 110);
}

}  // namespace
