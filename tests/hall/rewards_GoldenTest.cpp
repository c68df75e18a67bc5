// Offscreen GL pictures of the reward and upsell pop-ups over the booted hall, compared with the
// committed pictures by RGB with a tolerance. GAME_UPDATE_GOLDEN=1 rewrites them (look at each
// before committing it).

#include "tests/support/GameWorld.h"
#include "tests/engine/render/GoldenImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>

#include "data/config/AppConst.h"
#include "data/config/ConfigTables.h"
#include "data/config/GameConfigManager.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/platform/Screen.h"
#include "engine/render/GLBackend.h"
#include "engine/render/Renderer.h"
#include "framework/ui/PanelManager.h"
#include "hall/CommonRewardWin.h"
#include "hall/FreeGoldWin.h"
#include "hall/FreeGunUpWin.h"
#include "hall/GunUnlockWin.h"
#include "hall/LevelUpWin.h"

namespace {

using engine::Decimal;

// A scaled copy of the 640 x 1200 reference canvas.
constexpr int kWidth = 480, kHeight = 900;

/// RGB at a point given in reference-canvas units from the centre (y up).
glm::ivec3 AtCanvas(const goldentest::Shot& shot, float x, float y)
{
    const float scale = static_cast<float>(shot.width) / 640.0f;
    const int px = static_cast<int>(shot.width * 0.5f + x * scale);
    const int py = static_cast<int>(shot.height * 0.5f - y * scale);
    const size_t i = (static_cast<size_t>(py) * shot.width + px) * 4;
    return {shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2]};
}

class RewardGolden : public ::testing::Test {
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
        world->RunSeconds(1.0);  // the hall and its bar settled
    }
    void TearDown() override
    {
        world.reset();
        engine::Renderer::ResetState();
    }

    /// Opens a window, lets its opening (and any reward flight) end, and checks the picture.
    void Shoot(UIWindow* win, const std::function<void()>& open, const std::string& name, goldentest::Shot& shot)
    {
        ASSERT_NE(win, nullptr);
        open();
        ASSERT_TRUE(world->RunUntil([&] { return win->IsActive(); }, 300, name));
        world->RunSeconds(2.5);
        const std::string file = "rewards_" + name + ".png";
        const std::string golden = (std::filesystem::path(GAME_SOURCE_DIR) / "tests/hall/golden" / file).string();
        const std::string out = (std::filesystem::current_path() / ("actual_" + file)).string();
        ASSERT_NO_FATAL_FAILURE(goldentest::CaptureAndCompare(golden, out, renderer, kWidth, kHeight, shot));
        if (shot.rewritten) std::cout << "golden picture " << file << " rewritten from " << renderer << "\n";
    }
    template <class T>
    static T* Win()
    {
        return PanelManager::Instance()->GetWindow<T>();
    }

    std::unique_ptr<gametest::GameWorld> world;
    std::string renderer;
};

TEST_F(RewardGolden, CommonRewardWithFiveCells)
{
    goldentest::Shot shot;
    CommonRewardWin* win = Win<CommonRewardWin>();
    Shoot(win, [&] {
        win->ShowByRewardFromBox({100006, 100004, 100005, 100003, 100007},
                                 {Decimal(2), Decimal(1), Decimal(3), Decimal(150), Decimal(1)}, {});
    }, "common_reward", shot);
    if (shot.rgba.empty()) return;
    // The get button under the cells is green.
    const glm::ivec3 button = AtCanvas(shot, -100, -205);
    EXPECT_GT(button.g, button.r + 40);
}

TEST_F(RewardGolden, LevelUp)
{
    goldentest::Shot shot;
    PlayerBaseProxy* base = GameDB::Instance().PlayerBaseProxy.get();
    // Level 10 brings diamonds, speed-up time and timed gold.
    const Configs::PlayerLevelData* row = GameConfigManager::Instance().CfgPlayerLevel->Item("9");
    base->AddExp(row->nextLevelExp);
    ASSERT_EQ(base->Level(), 10u);
    LevelUpWin* win = Win<LevelUpWin>();
    Shoot(win, [&] { win->ShowLevelUp(); }, "level_up", shot);
    if (shot.rgba.empty()) return;
    // The star behind the level number is gold.
    const glm::ivec3 star = AtCanvas(shot, 0, 300);
    EXPECT_GT(star.r, star.b + 60);
}

TEST_F(RewardGolden, NewGun)
{
    goldentest::Shot shot;
    GunUnlockWin* win = Win<GunUnlockWin>();
    Shoot(win, [&] { win->OnMixUnlockGun({engine::Value(10u), engine::Value(false)}); }, "new_gun", shot);
}

TEST_F(RewardGolden, FreeGold)
{
    goldentest::Shot shot;
    ClientDataManager::Instance().SimpleData->FreeGoldUseCnt = 3;
    FreeGoldWin* win = Win<FreeGoldWin>();
    Shoot(win, [&] { win->Show(); }, "free_gold", shot);
}

TEST_F(RewardGolden, FreeUpgrade)
{
    goldentest::Shot shot;
    // A best gun of 14 offers the level-9 gun for the price of the level-8 one.
    ClientDataManager::Instance().SimpleData->MyGunMaxLevel = 14;
    FreeGunUpWin* win = Win<FreeGunUpWin>();
    Shoot(win, [&] { win->ShowByGunId(8, {}, {}); }, "free_upgrade", shot);
}

}  // namespace
