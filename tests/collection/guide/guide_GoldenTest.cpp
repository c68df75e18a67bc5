// An offscreen GL picture of the board's first run at the merge lesson: the screen dark but for
// cells 0 and 1, the hand on its way from cell 1 to cell 0. Compared with the committed picture
// by RGB with a tolerance; GAME_UPDATE_GOLDEN=1 rewrites it (look at it before committing).

#include "tests/support/GoldenHall.h"
#include "tests/support/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include "collection/guide/GuideWin.h"
#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/ui/widgets/Button.h"
#include "engine/render/scene/Renderer.h"
#include "framework/ui/PanelManager.h"

namespace {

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
    goldentest::GoldenHall hall(gametest::WorldOptions{});  // the default world, its peer included
    REQUIRE_GOLDEN_GL(hall);
    gametest::GameWorld& world = hall.World();
    ASSERT_TRUE(world.BootToHall());
    auto lifted = [](const char* name) { return gametest::GameWorld::Find(std::string("Guide/TargetBox/") + name); };
    ASSERT_TRUE(world.RunUntil([&] { return lifted("BattleButton") != nullptr; }, 120, "the battle lesson"));
    world.RunSeconds(0.5);
    ASSERT_TRUE(Press(lifted("BattleButton")));
    gametest::ScriptedPlayer player(world);
    ASSERT_TRUE(player.PlayBattle());
    ASSERT_TRUE(player.LeaveResult());
    ASSERT_TRUE(world.RunUntil([&] { return lifted("CallButton") != nullptr; }, 300, "the buy lesson"));
    world.RunSeconds(0.5);
    ASSERT_TRUE(Press(lifted("CallButton")));
    ASSERT_TRUE(world.RunUntil([&] { return lifted("Bag1") != nullptr; }, 60, "the merge lesson"));
    ASSERT_EQ(ClientDataManager::Instance().SimpleData->GuideStep, 3);
    world.RunSeconds(1.0);  // the hand halfway through its second run

    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall.Check("collection", "guide_first_run", shot));
    engine::Renderer::ResetState();
    if (shot.rgba.empty()) return;
    // The hall's title behind the dark layer is dimmed: no bright pixel near the top middle.
    const glm::ivec3 top = goldentest::AtTopLeft(shot, 320, 200);
    EXPECT_LT(top.r + top.g + top.b, 3 * 110);
}

}  // namespace
