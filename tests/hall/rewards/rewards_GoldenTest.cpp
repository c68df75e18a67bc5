// Offscreen GL pictures of the reward and upsell pop-ups over the booted hall, compared with the
// committed pictures by RGB with a tolerance. GAME_UPDATE_GOLDEN=1 rewrites them (look at each
// before committing it).

#include "tests/support/GoldenHall.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "data/config/AppConst.h"
#include "data/config/ConfigTables.h"
#include "data/config/GameConfigManager.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "framework/ui/PanelManager.h"
#include "hall/rewards/CommonRewardBhvr.h"
#include "hall/rewards/CommonRewardWin.h"
#include "hall/rewards/FreeGoldWin.h"
#include "hall/rewards/FreeGunUpWin.h"
#include "hall/rewards/GunUnlockWin.h"
#include "hall/widgets/ItemBaseView.h"
#include "hall/rewards/LevelUpWin.h"
#include "engine/render/backend/ImageFile.h"
#include "tests/support/BuildPaths.h"

namespace {

using engine::Decimal;
using goldentest::AtCanvas;

class RewardGolden : public goldentest::GoldenHallTest {
protected:
    void SetUp() override
    {
        GoldenHallTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        world->FinishFirstRunGuide();
        world->RunSeconds(1.0);  // the hall and its bar settled
    }

    /// Opens a window, lets its opening (and any reward flight) end, and checks the picture.
    void Shoot(UIWindow* win, const std::function<void()>& open, const std::string& name, goldentest::Shot& shot)
    {
        ASSERT_NE(win, nullptr);
        open();
        ASSERT_TRUE(world->RunUntil([&] { return win->IsActive(); }, 300, name));
        world->RunSeconds(2.5);
        ASSERT_NO_FATAL_FAILURE(hall->Check("hall", "rewards_" + name, shot));
    }
    template <class T>
    static T* Win()
    {
        return PanelManager::Instance()->GetWindow<T>();
    }
};

TEST_F(RewardGolden, CommonRewardWithFiveCells)
{
    goldentest::Shot shot;
    CommonRewardWin* win = Win<CommonRewardWin>();
    Shoot(
        win,
        [&] {
            win->ShowByRewardFromBox({100006, 100004, 100005, 100003, 100007},
                                     {Decimal(2), Decimal(1), Decimal(3), Decimal(150), Decimal(1)}, {});
        },
        "common_reward", shot);
    if (shot.rgba.empty()) return;
    // The get button under the cells is green.
    const glm::ivec3 button = AtCanvas(shot, -100, -205);
    EXPECT_GT(button.g, button.r + 40);
    CommonRewardBhvr* view = win->mUIResView();
    ASSERT_NE(view, nullptr);
    std::vector<std::string> texts;
    for (const auto& cell : view->ItemBaseViews) texts.push_back(cell->NameAndCntText->text());
    EXPECT_EQ(texts, (std::vector<std::string>{"x2", "", "x3", "x150", ""}));  // a count of 1 shows none

    // The picture check sees what a player would: one wrong digit, one missing icon (the same
    // frame drawn again, so nothing else moved).
    if (shot.rewritten) return;
    const std::string golden = buildpaths::Source("tests/hall/golden/rewards_common_reward.png").string();
    auto redraw = [&](const std::string& name) {
        const std::string out = (std::filesystem::current_path() / ("actual_" + name + ".png")).string();
        std::string error;
        EXPECT_TRUE(engine::Renderer::CaptureScreenshot(out, &error)) << error;
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(engine::ImageFile::ReadRgba(out, w, h, rgba));
        goldentest::Diff d;
        EXPECT_TRUE(goldentest::CompareWithFile(rgba, w, h, golden, d)) << golden;
        return d;
    };
    engine::Text* amount = view->ItemBaseViews[3]->NameAndCntText.Get();
    amount->SetText("x160");
    const goldentest::Diff digit = redraw("reward_digit");
    EXPECT_FALSE(digit.Matches()) << "x150 drawn as x160 passed: " << digit.Text();
    amount->SetText("x150");
    EXPECT_TRUE(redraw("reward_same").Matches());
    view->ItemBaseViews[2]->Icon->gameObject()->SetActive(false);
    const goldentest::Diff icon = redraw("reward_icon");
    EXPECT_FALSE(icon.Matches()) << "a missing icon passed: " << icon.Text();
}

TEST_F(RewardGolden, TheBattleChestsSingleRewardNamedWithItsCount)
{
    goldentest::Shot shot;
    CommonRewardWin* win = Win<CommonRewardWin>();
    // One gun drop, as the battle's chest hands it: a chest picture that needs its name.
    Shoot(
        win, [&] { win->ShowByRewardFromBox({AppConst::SupplyGunId}, {Decimal(1)}, {}); }, "chest_reward", shot);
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
    Shoot(
        win, [&] { win->ShowLevelUp(); }, "level_up", shot);
    if (shot.rgba.empty()) return;
    // The star behind the level number is gold.
    const glm::ivec3 star = AtCanvas(shot, 0, 300);
    EXPECT_GT(star.r, star.b + 60);
}

TEST_F(RewardGolden, NewGun)
{
    goldentest::Shot shot;
    GunUnlockWin* win = Win<GunUnlockWin>();
    Shoot(
        win,
        [&] {
            win->OnMixUnlockGun({engine::Value(10u), engine::Value(false)});
        },
        "new_gun", shot);
}

TEST_F(RewardGolden, FreeGold)
{
    goldentest::Shot shot;
    ClientDataManager::Instance().SimpleData->FreeGoldUseCnt = 3;
    FreeGoldWin* win = Win<FreeGoldWin>();
    Shoot(
        win, [&] { win->Show(); }, "free_gold", shot);
}

TEST_F(RewardGolden, FreeUpgrade)
{
    goldentest::Shot shot;
    // A best gun of 14 offers the level-9 gun for the price of the level-8 one.
    ClientDataManager::Instance().SimpleData->MyGunMaxLevel = 14;
    FreeGunUpWin* win = Win<FreeGunUpWin>();
    Shoot(
        win, [&] { win->ShowByGunId(8, {}, {}); }, "free_upgrade", shot);
}

}  // namespace
