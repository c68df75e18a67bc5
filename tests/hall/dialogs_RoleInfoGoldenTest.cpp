// Offscreen GL pictures of the player info dialog over the hall and of the rename dialog over it,
// compared with the committed pictures by RGB with a tolerance. GAME_UPDATE_GOLDEN=1 rewrites them
// (look at them before committing).

#include "tests/support/GameWorld.h"
#include "tests/engine/render/GoldenImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "collection/PlayerPrivilegeProxy.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/platform/Screen.h"
#include "engine/render/GLBackend.h"
#include "engine/render/Renderer.h"
#include "framework/ui/PanelManager.h"
#include "hall/ChangeNameWin.h"
#include "hall/RoleInfoWin.h"
#include "hall/TopPlayerInfoWin.h"

namespace {

constexpr int kWidth = 480, kHeight = 900;

/// RGB at a point given in reference-canvas units from the centre (y up).
glm::ivec3 AtCanvas(const goldentest::Shot& shot, float x, float y)
{
    const float scale = static_cast<float>(shot.width) / 640.0f;
    const size_t px = static_cast<size_t>(shot.width * 0.5f + x * scale);
    const size_t py = static_cast<size_t>(shot.height * 0.5f - y * scale);
    const size_t i = (py * shot.width + px) * 4;
    return {shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2]};
}

class DialogsGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        gametest::WorldOptions options;
        options.startPeer = false;
        world = std::make_unique<gametest::GameWorld>(options);
        engine::Renderer::ResetState();
        std::string error;
        auto gl = engine::GLBackend::CreateOffscreen(kWidth, kHeight, error);
        if (!gl) GTEST_SKIP() << "offscreen GL unavailable: " << error;
        renderer = gl->rendererName();
        engine::Renderer::SetBackend(std::move(gl));
        engine::Screen::SetSize(kWidth, kHeight);
        ASSERT_TRUE(world->BootToHall());
        world->FinishFirstRunGuide();
        // A player some way in: a name, earned gold and the first output privilege.
        ClientDataManager::Instance().SimpleData->CharName = "小明Max";
        GameDB::Instance().PlayerBaseProxy->AddGold(engine::Decimal(123456), false);
        GameDB::Instance().PlayerPrivilegeProxy->BuyPrivilege(101);
        auto* bar = PanelManager::Instance()->GetWindow<TopPlayerInfoWin>();
        ASSERT_TRUE(world->RunUntil([&] { return bar->IsActive(); }, 120));
        ASSERT_TRUE(world->Tap("TopPlayerInfo/PlayerBaseView/RolInfoButton"));  // the top bar's player button
        auto* info = PanelManager::Instance()->GetWindow<RoleInfoWin>();
        ASSERT_TRUE(world->RunUntil([&] { return info->IsActive(); }, 120));
        world->RunSeconds(1.0);  // past the open animation
    }
    void TearDown() override
    {
        engine::Renderer::ResetState();
        world.reset();
    }
    void Check(const std::string& name, goldentest::Shot& shot)
    {
        const std::string file = name + ".png";
        const std::string golden = (std::filesystem::path(GAME_SOURCE_DIR) / "tests/hall/golden" / file).string();
        const std::string out = (std::filesystem::current_path() / ("actual_" + file)).string();
        ASSERT_NO_FATAL_FAILURE(goldentest::CaptureAndCompare(golden, out, renderer, kWidth, kHeight, shot));
        if (shot.rewritten) std::cout << "golden picture " << name << " rewritten from " << renderer << "\n";
    }

    std::unique_ptr<gametest::GameWorld> world;
    std::string renderer;
};

TEST_F(DialogsGolden, PlayerInfoOverTheHall)
{
    goldentest::Shot shot;
    Check("dialogs_roleinfo", shot);
    if (shot.rgba.empty()) return;
    // The switches are on: their tracks are green.
    const glm::ivec3 track = AtCanvas(shot, -170 - 30, -20 - 310 - 14 - 62);
    EXPECT_GT(track.g, track.r + 40);
    EXPECT_GT(track.g, track.b + 40);
}

TEST_F(DialogsGolden, RenameOverThePlayerInfo)
{
    PanelManager::Instance()->GetWindow<RoleInfoWin>()->OnClickChangeName();
    auto* rename = PanelManager::Instance()->GetWindow<ChangeNameWin>();
    ASSERT_TRUE(world->RunUntil([&] { return rename->IsActive(); }, 120));
    world->RunSeconds(1.0);
    goldentest::Shot shot;
    Check("dialogs_changename", shot);
    if (shot.rgba.empty()) return;
    // The confirm button is green.
    const glm::ivec3 confirm = AtCanvas(shot, -80, 40 - 125);
    EXPECT_GT(confirm.g, confirm.r + 40);
}

}  // namespace
