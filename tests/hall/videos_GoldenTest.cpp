// Offscreen GL pictures of the rewarded-video pop-ups over the booted hall, compared with the
// committed pictures by RGB with a tolerance. GAME_UPDATE_GOLDEN=1 rewrites them (look at each
// before committing).

#include "tests/support/GameWorld.h"
#include "tests/engine/render/GoldenImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>

#include "collection/PlayerSupplyProxy.h"
#include "data/config/AppConst.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/bridge/DesktopMiCaller.h"
#include "engine/platform/Screen.h"
#include "engine/render/GLBackend.h"
#include "engine/render/Renderer.h"
#include "framework/DateTimeUtil.h"
#include "framework/ui/PanelManager.h"
#include "hall/MessageChallengeWin.h"
#include "hall/OfflineWin.h"
#include "hall/SpeedUpWin.h"
#include "hall/SupplyWin.h"
#include "hall/TopPlayerInfoWin.h"

namespace {

// A scaled copy of the 640 x 1200 reference canvas.
constexpr int kWidth = 480, kHeight = 900;

/// RGB at a point given in reference-canvas units from the centre (y up).
glm::ivec3 AtCanvas(const goldentest::Shot& shot, float x, float y)
{
    // The width alone gives the scale: 480 / 640 = 0.75, and 900 / 1200 is 0.75 as well. One
    // factor therefore serves both axes as long as kWidth and kHeight keep the reference
    // proportions.
    const float scale = static_cast<float>(shot.width) / 640.0f;
    const int px = static_cast<int>(shot.width * 0.5f + x * scale);
    // Canvas y grows upwards and picture rows grow downwards, hence the minus. The point (-120,
    // -190) lands on column 240 - 90 = 150 and row 450 + 142.5, cut to 592.
    const int py = static_cast<int>(shot.height * 0.5f - y * scale);
    // Four bytes per pixel, rows packed without padding. The point must lie inside the canvas and
    // the shot must hold pixels, as nothing is clamped here.
    const size_t i = (static_cast<size_t>(py) * shot.width + px) * 4;
    return {shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2]};
}

class VideoPopupsGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        gametest::WorldOptions options;
        options.startPeer = false;
        world = std::make_unique<gametest::GameWorld>(options);
        engine::Renderer::ResetState();
        std::string error;
        auto gl = engine::GLBackend::CreateOffscreen(kWidth, kHeight, error);
        // A skip in SetUp leaves the test body out, but TearDown still runs, so it has to cope
        // with a world that never booted.
        if (!gl) GTEST_SKIP() << "offscreen GL unavailable: " << error;
        // Read before the move below, which leaves gl empty.
        renderer = gl->rendererName();
        engine::Renderer::SetBackend(std::move(gl));
        // The screen takes the picture's size before the boot, so the hall starts with the size
        // that is later captured.
        engine::Screen::SetSize(kWidth, kHeight);
        ASSERT_TRUE(world->BootToHall());
        world->FinishFirstRunGuide();
        auto* bar = PanelManager::Instance()->GetWindow<TopPlayerInfoWin>();
        // A missing bar keeps the condition false until the limit runs out, so the test fails here
        // instead of following a null pointer.
        ASSERT_TRUE(world->RunUntil([&] { return bar && bar->IsActive(); }, 120));
    }
    void TearDown() override
    {
        // The world goes first, while the backend it drew with is still set.
        world.reset();
        engine::Renderer::ResetState();
    }

    /// Opens a pop-up, lets its opening, the coin flights and the counters settle, and checks the picture.
    void Check(const std::string& name, UIWindow* win, const std::function<void()>& open, goldentest::Shot& shot)
    {
        open();
        ASSERT_TRUE(world->RunUntil([&] { return win->IsActive(); }, 120, "the pop-up shows"));
        world->RunSeconds(3.0);
        // Asked again after the wait, because a pop-up that closed itself in those three seconds
        // would leave a picture of the bare hall.
        ASSERT_TRUE(win->IsActive());
        const std::string file = name + ".png";
        const std::string golden = (std::filesystem::path(GAME_SOURCE_DIR) / "tests/hall/golden" / file).string();
        const std::string out = (std::filesystem::current_path() / ("actual_" + file)).string();
        // A fatal failure inside a helper returns only from that helper. This wrapper, and the
        // same one around Check in each test, stops the caller too.
        ASSERT_NO_FATAL_FAILURE(goldentest::CaptureAndCompare(golden, out, renderer, kWidth, kHeight, shot));
        if (shot.rewritten) std::cout << "golden picture " << name << " rewritten from " << renderer << "\n";
    }

    std::unique_ptr<gametest::GameWorld> world;
    std::string renderer;
};

TEST_F(VideoPopupsGolden, OfflineEarningsWithTheMultiplier)
{
    auto* win = PanelManager::Instance()->GetWindow<OfflineWin>();
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(Check("videos_offline", win, [&] { win->ShowByReward(engine::Decimal(12500), engine::Decimal(5400)); }, shot));
    // Without pixels AtCanvas would index an empty buffer.
    if (shot.rgba.empty()) return;
    // The multiplier button is green, its bubble red.
    const glm::ivec3 button = AtCanvas(shot, -120, -190);
    // The channels are ints, so the margin cannot wrap around. It asks for a clear lead of green,
    // not an exact shade.
    EXPECT_GT(button.g, button.r + 40);
    const glm::ivec3 bubble = AtCanvas(shot, 133, -93);
    EXPECT_GT(bubble.r, bubble.g + 60);
}

TEST_F(VideoPopupsGolden, SpeedUpWithTimeLeft)
{
    // Set before the window opens, so the bar has remaining time to show, and 600 seconds far
    // outlast the three-second wait.
    ClientDataManager::Instance().SimpleData->SpeedUpRemainingSecond = 600.0;
    auto* win = PanelManager::Instance()->GetWindow<SpeedUpWin>();
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(Check("videos_speedup", win, [&] { win->Show(); }, shot));
    if (shot.rgba.empty()) return;
    // The bar's filled part at its left end is green.
    const glm::ivec3 fill = AtCanvas(shot, -200, -84);
    EXPECT_GT(fill.g, fill.b + 40);
}

TEST_F(VideoPopupsGolden, TheSuperGunSupply)
{
    // Both values are stored as text and must be in place before ShowByEnter, since the supply
    // type is expected to follow from them.
    PlayerKVProxy::CurrentSet(PlayerKVProxy::KVKey::PlayerDontGetGunSupply, "5");
    PlayerKVProxy::CurrentSet(PlayerKVProxy::KVKey::PlayerDontGetGunSupplyTime, std::to_string(DateTimeUtil::GetTimeNow()));
    auto* win = PanelManager::Instance()->GetWindow<SupplyWin>();
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(Check("videos_supergun", win, [&] { win->ShowByEnter(false); }, shot));
    // Names the chosen type outright, which a comparison cannot do in a run that rewrites the
    // golden picture.
    ASSERT_EQ(win->curType, KongTouSupplyType::SuperGun);
    if (shot.rgba.empty()) return;
    // The red super ribbon over the crate.
    const glm::ivec3 ribbon = AtCanvas(shot, -60, 226 - 20 + 10);
    EXPECT_GT(ribbon.r, ribbon.b + 60);
}

TEST_F(VideoPopupsGolden, TheFreeChallengeEntry)
{
    auto* win = PanelManager::Instance()->GetWindow<MessageChallengeWin>();
    goldentest::Shot shot;
    // The callback is empty because nothing is pressed here. This test rests on the picture alone,
    // with no colour probe.
    ASSERT_NO_FATAL_FAILURE(Check("videos_challenge", win, [&] { win->ShowByFreeAction([] {}); }, shot));
}

}  // namespace
