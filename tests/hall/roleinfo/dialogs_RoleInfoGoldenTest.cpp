// Offscreen GL pictures of the player info dialog over the hall and of the rename dialog over it,
// compared with the committed pictures by RGB with a tolerance. GAME_UPDATE_GOLDEN=1 rewrites them
// (look at them before committing).

#include "tests/support/GoldenHall.h"

#include <gtest/gtest.h>

#include "collection/economy/PlayerPrivilegeProxy.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "framework/ui/PanelManager.h"
#include "hall/roleinfo/ChangeNameWin.h"
#include "hall/roleinfo/RoleInfoWin.h"
#include "hall/topbar/TopPlayerInfoWin.h"

namespace {

using goldentest::AtCanvas;

class DialogsGolden : public goldentest::GoldenHallTest {
protected:
    void SetUp() override
    {
        GoldenHallTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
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
    void Check(const std::string& name, goldentest::Shot& shot) { ASSERT_NO_FATAL_FAILURE(hall->Check("hall", name, shot)); }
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
