// Offscreen GL pictures of the rewarded-video pop-ups over the booted hall, compared with the
// committed pictures by RGB with a tolerance. GAME_UPDATE_GOLDEN=1 rewrites them (look at each
// before committing).

#include "tests/support/GoldenHall.h"

#include <gtest/gtest.h>

#include <functional>

#include "collection/economy/PlayerSupplyProxy.h"
#include "data/config/AppConst.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/bridge/DesktopMiCaller.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/windows/MessageCloseWin.h"
#include "hall/videos/MessageChallengeWin.h"
#include "hall/videos/OfflineWin.h"
#include "hall/videos/SpeedUpWin.h"
#include "hall/videos/SupplyWin.h"
#include "hall/topbar/TopPlayerInfoWin.h"

namespace {

using goldentest::AtCanvas;

class VideoPopupsGolden : public goldentest::GoldenHallTest {
protected:
    void SetUp() override
    {
        GoldenHallTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        world->FinishFirstRunGuide();
        auto* bar = PanelManager::Instance()->GetWindow<TopPlayerInfoWin>();
        ASSERT_TRUE(world->RunUntil([&] { return bar && bar->IsActive(); }, 120));
    }

    /// Opens a pop-up, lets its opening, the coin flights and the counters settle, and checks the picture.
    void Check(const std::string& name, UIWindow* win, const std::function<void()>& open, goldentest::Shot& shot)
    {
        open();
        ASSERT_TRUE(world->RunUntil([&] { return win->IsActive(); }, 120, "the pop-up shows"));
        world->RunSeconds(3.0);
        ASSERT_TRUE(win->IsActive());
        ASSERT_NO_FATAL_FAILURE(hall->Check("hall", name, shot));
    }
};

TEST_F(VideoPopupsGolden, OfflineEarningsWithTheMultiplier)
{
    auto* win = PanelManager::Instance()->GetWindow<OfflineWin>();
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(Check(
        "videos_offline", win, [&] { win->ShowByReward(engine::Decimal(12500), engine::Decimal(5400)); }, shot));
    if (shot.rgba.empty()) return;
    // The multiplier button is green, its bubble red.
    const glm::ivec3 button = AtCanvas(shot, -120, -190);
    EXPECT_GT(button.g, button.r + 40);
    const glm::ivec3 bubble = AtCanvas(shot, 123, -127);
    EXPECT_GT(bubble.r, bubble.g + 60);
}

TEST_F(VideoPopupsGolden, SpeedUpWithTimeLeft)
{
    ClientDataManager::Instance().SimpleData->SpeedUpRemainingSecond = 600.0;
    auto* win = PanelManager::Instance()->GetWindow<SpeedUpWin>();
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(Check(
        "videos_speedup", win, [&] { win->Show(); }, shot));
    if (shot.rgba.empty()) return;
    // The bar's filled part at its left end is green.
    const glm::ivec3 fill = AtCanvas(shot, -200, -84);
    EXPECT_GT(fill.g, fill.b + 40);
}

TEST_F(VideoPopupsGolden, TheOverflowQuestionOverTheSpeedUp)
{
    // 1,400 of the 1,500 seconds in stock: one more portion would go partly to waste, so the
    // double button asks first, in the one-message box over the speed-up.
    ClientDataManager::Instance().SimpleData->SpeedUpRemainingSecond = 1400.0;
    auto* speedUp = PanelManager::Instance()->GetWindow<SpeedUpWin>();
    speedUp->Show();
    ASSERT_TRUE(world->RunUntil([&] { return speedUp->IsActive() && speedUp->isCanHide(); }, 120, "the speed-up"));
    world->RunSeconds(1.0);
    ASSERT_TRUE(world->Tap("SpeedUp/Panel/DoubleButton"));
    auto* box = PanelManager::Instance()->GetWindow<MessageCloseWin>();
    ASSERT_TRUE(world->RunUntil([&] { return box->IsActive() && box->isCanHide(); }, 120, "the question"));
    world->RunSeconds(1.0);
    ASSERT_TRUE(speedUp->IsActive()) << "the box opens over the speed-up, which stays";
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall->Check("hall", "videos_speedup_overflow", shot));
    ASSERT_NE(box->mUIResView(), nullptr);
    EXPECT_EQ(goldentest::TextsOf(*box->mUIResView()->gameObject()),
              (std::vector<std::string>{"提示", "加速时间即将达到上限，继续观看将浪费部分时间，确定吗？", "确定", "×"}));
}

TEST_F(VideoPopupsGolden, TheSuperGunSupply)
{
    PlayerKVProxy::CurrentSet(PlayerKVProxy::KVKey::PlayerDontGetGunSupply, "5");
    PlayerKVProxy::CurrentSet(PlayerKVProxy::KVKey::PlayerDontGetGunSupplyTime, std::to_string(DateTimeUtil::GetTimeNow()));
    auto* win = PanelManager::Instance()->GetWindow<SupplyWin>();
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(Check(
        "videos_supergun", win, [&] { win->ShowByEnter(false); }, shot));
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
    ASSERT_NO_FATAL_FAILURE(Check(
        "videos_challenge", win, [&] { win->ShowByFreeAction([] {}); }, shot));
}

}  // namespace
