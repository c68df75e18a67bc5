// The post-battle chest for a player whose saved effect list lacks the default effect: the
// default effect is every player's, so the chest never offers it as a new one.

#include "tests/battle/windows/windows_Support.h"

#include <gtest/gtest.h>

#include "battle/windows/OpenTreasureChestWin.h"
#include "data/config/AppConst.h"
#include "data/player/PlayerKVProxy.h"
#include "sdk/video/PlayerVideoProxy.h"
#include "tests/activities/task/task_Support.h"

namespace {

using namespace battle_windows_test;
using gametest::ScriptedPlayer;

TEST(ChestEffect, ASavedListWithoutTheDefaultEffectGetsGoldNotTheDefaultEffect)
{
    gametest::WorldOptions options;
    options.seed = 2;  // stage 2 brings a chest group
    GameWorld world(options);
    // Every effect but the default one is held or comes from the calendar (200002).
    tasktest::SeedRecord([](PlayerSimpleData& r) { r.UnlockWeaEffL = "200003|200004|200005|200006|200007|200008"; });
    ASSERT_TRUE(world.BootToHall());
    world.FinishFirstRunGuide();
    AppConst::TreasureChestProbaility = {{TreasureChestItemType::Fx, 100, 1.0f}, {TreasureChestItemType::Gold, 1, 60.0f}};
    Rec().Stage = 2;
    ScriptedPlayer player(world);
    ASSERT_TRUE(world.Tap("Hall/BattleButton"));
    ASSERT_TRUE(player.PlayBattle());
    ASSERT_TRUE(Battle().isGetTreasureChestInGame) << "no chest in this battle";
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("OpenTreasureChestWin"); }, 300, "the chest window"));
    const engine::Decimal gold = Base().RealGold();
    world.video().Push(gametest::VideoAnswer::Success);
    ASSERT_TRUE(world.RunUntil(
        [] {
            return Win<OpenTreasureChestWin>()->mUIResView() &&
                   Win<OpenTreasureChestWin>()->mUIResView()->GetCanClickReward();
        },
        240, "the chest open"));
    ASSERT_TRUE(world.Tap("OpenTreasureChest/Panel/GetButton"));
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("CommonReward/Panel/GetButton"); }, 600));
    ASSERT_TRUE(world.Tap("CommonReward/Panel/GetButton"));
    world.RunSeconds(2.0);
    EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("NGEU"), "") << "no effect tagged new";
    EXPECT_GT(Base().RealGold(), gold);
}

}  // namespace
