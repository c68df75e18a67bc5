// The hall drawn through offscreen GL on today's tall phone shapes, against committed pictures:
// 480 x 1000 (the desktop's tall window) and 1080 x 2340 (a 9:19.5 phone). The rows keep their
// places under the top bar and above the board, and the extra height goes to the gun between
// them. GAME_UPDATE_GOLDEN=1 rewrites the pictures (look before committing).

#include "tests/support/GameWorld.h"
#include "tests/support/GoldenScreen.h"
#include "tests/support/WorldQueries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "collection/economy/PlayerMixProxy.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/platform/Screen.h"
#include "engine/render/backend/GLBackend.h"
#include "engine/render/scene/Renderer.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"

namespace {

struct TallShape {
    int width, height;
};

TEST(HallTallGolden, TheHallOnTallPhoneShapes)
{
    for (const TallShape shape : {TallShape{480, 1000}, TallShape{1080, 2340}}) {
        const std::string name = "hallscreen_hall_" + std::to_string(shape.width) + "x" + std::to_string(shape.height);
        SCOPED_TRACE(name);
        auto world = std::make_unique<gametest::GameWorld>(gametest::WithoutPeer());
        engine::Renderer::ResetState();
        std::string error;
        auto gl = engine::GLBackend::CreateOffscreen(shape.width, shape.height, error);
        if (!gl) GTEST_SKIP() << "offscreen GL unavailable: " << error;
        const std::string renderer = gl->rendererName();
        engine::Renderer::SetBackend(std::move(gl));
        engine::Screen::SetSize(shape.width, shape.height);
        ASSERT_TRUE(world->BootToHall());
        world->FinishFirstRunGuide();
        gametest::Rec().MyGunMaxLevel = 10;
        GameDB::Instance().PlayerMixProxy->SwitchEquipGun(10);
        gametest::Rec().Stage = 3;
        EventManger::Instance().Trigger(EventName::EVENT_SIGN_TIP, {engine::Value(true)});
        world->RunSeconds(1.0);

        goldentest::Shot shot;
        const std::string file = name + ".png";
        const std::string golden = (buildpaths::Source("tests") / "hall" / "golden" / file).string();
        const std::string actual = (std::filesystem::current_path() / ("actual_" + file)).string();
        ASSERT_NO_FATAL_FAILURE(goldentest::CaptureAndCompare(golden, actual, renderer, shape.width, shape.height, shot));
        world.reset();
        engine::Renderer::ResetState();
    }
}

}  // namespace
