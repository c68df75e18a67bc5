// The first run of a fresh player through the real start-up, played only with taps and drags on
// the screen: the forced hand on the battle button with every other touch dead, the guided quick
// buy on the return to the hall (a failed buy keeps the step), the guided merge of cells 1 and 0,
// and the end of the first-run guide, announced once.

#include "tests/support/GameWorld.h"
#include "tests/support/ScopedWorldFolder.h"
#include "tests/support/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "collection/economy/BagItem.h"
#include "collection/guide/GuideWin.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerFreeGoldProxy.h"
#include "data/player/PlayerKVProxy.h"
#include "collection/pendant/PlayerPendantProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/platform/HeadlessHost.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/NativeUtil.h"
#include "framework/ui/PanelManager.h"
#include "server/GameServer.h"

namespace {

using gametest::GameWorld;

constexpr const char* kBattle = "Hall/BattleButton";
constexpr const char* kChallenge = "Hall/TrainButton";
constexpr const char* kViewGun = "Hall/SwitchGunButton";
constexpr const char* kBuy = "Hall/GunBag/CallButton";
constexpr const char* kLifted = "Guide/TargetBox/";

int GuideStep()
{
    return ClientDataManager::Instance().SimpleData->GuideStep;
}

PlayerMixProxy& Mix()
{
    return *GameDB::Instance().PlayerMixProxy;
}

GuideWin& Overlay()
{
    return *PanelManager::Instance()->GetWindow<GuideWin>();
}

/// The object's name under the overlay's target box, where a forced step lifts it.
std::string Lifted(const char* name)
{
    return std::string(kLifted) + name;
}

int GunsInBag()
{
    int n = 0;
    for (int i = 0; i < 12; ++i) {
        const auto* slot = Mix().GetBagByIndex(i);
        n += slot && slot->IsHaveGun() ? 1 : 0;
    }
    return n;
}

struct FinishCounter {
    int count = 0;
    EventFunc handler{this, &FinishCounter::On};
    FinishCounter() { EventManger::Instance().Register(EventName::EVENT_INIT_GUIDE_FINISH, handler); }
    ~FinishCounter() { EventManger::Instance().Unregister(EventName::EVENT_INIT_GUIDE_FINISH, handler); }
    void On() { ++count; }
};

TEST(GuideFirstRun, AFreshPlayerIsLedFromTheBattleButtonToTheFirstMerge)
{
    GameWorld world;
    // Counted from before the start-up: the supplies' handler of the event removes itself while
    // the event is raised, and the bus then passes over the handler registered after it.
    FinishCounter finished;
    ASSERT_TRUE(world.BootToHall());
    ASSERT_EQ(GuideStep(), 1);

    // Step 1: the hand on the battle button, lifted above the dark layer.
    ASSERT_TRUE(world.RunUntil([] { return GameWorld::Find(Lifted("BattleButton").c_str()) != nullptr; }, 120,
                               "the battle button lifted into the overlay"));
    EXPECT_TRUE(Overlay().IsForced());
    EXPECT_EQ(GameWorld::Find(kBattle), nullptr);
    // Every other touch meets the dark layer.
    const int guns = GunsInBag();
    ASSERT_TRUE(world.Tap(kBuy));
    ASSERT_TRUE(world.Tap(kChallenge));
    ASSERT_TRUE(world.Tap(kViewGun));
    world.RunFrames(5);
    EXPECT_EQ(GunsInBag(), guns);
    EXPECT_EQ(GuideStep(), 1);
    EXPECT_FALSE(PanelManager::Instance()->GetWindowByName("SelectGunWin")->IsActive());

    // The training battle, played to its end; back in the hall the hand is on the buy button.
    ASSERT_TRUE(world.Tap(Lifted("BattleButton")));
    EXPECT_EQ(GuideStep(), 2);
    gametest::ScriptedPlayer player(world);
    ASSERT_TRUE(player.PlayBattle());
    ASSERT_TRUE(player.LeaveResult());
    ASSERT_TRUE(world.RunUntil([] { return GameWorld::Find(Lifted("CallButton").c_str()) != nullptr; }, 300,
                               "the buy button lifted into the overlay"));
    ASSERT_NE(GameWorld::Find(kBattle), nullptr);  // back in its place
    // The top bar came back with the hall.
    world.RunSeconds(1.0);
    EXPECT_TRUE(PanelManager::Instance()->GetWindowByName("TopPlayerInfoWin")->IsActive());
    ASSERT_TRUE(world.Tap(kBattle));
    EXPECT_EQ(GuideStep(), 2);

    // A buy that fails (no gold, no free gold left) keeps the step and the hand where they are.
    PlayerBaseProxy& base = *GameDB::Instance().PlayerBaseProxy;
    const engine::Decimal gold = base.RealGold();
    base.CostGold(gold);
    PlayerFreeGoldProxy& freeGold = *GameDB::Instance().PlayerFreeGoldProxy;
    while (freeGold.IsHaveFreeGold()) freeGold.UseFreeCnt();
    ASSERT_TRUE(world.Tap(Lifted("CallButton")));
    EXPECT_EQ(GuideStep(), 2);
    EXPECT_EQ(GunsInBag(), guns);
    ASSERT_NE(GameWorld::Find(Lifted("CallButton").c_str()), nullptr);

    // With the gold back, the guided buy puts the gun in slot 1 and the hand moves to the merge.
    base.AddGold(gold, false);
    ASSERT_TRUE(world.Tap(Lifted("CallButton")));
    EXPECT_EQ(GuideStep(), 3);
    ASSERT_TRUE(Mix().GetBagByIndex(1)->IsHaveGun());
    EXPECT_EQ(Mix().GetBagByIndex(1)->GunId(), Mix().GetBagByIndex(0)->GunId());
    EXPECT_EQ(GunsInBag(), guns + 1);
    ASSERT_TRUE(world.RunUntil([] { return GameWorld::Find(Lifted("Bag1").c_str()) != nullptr; }, 60,
                               "cells 0 and 1 lifted into the overlay"));
    ASSERT_NE(GameWorld::Find(Lifted("Bag0").c_str()), nullptr);
    EXPECT_EQ(finished.count, 0);

    // The drag from cell 1 to cell 0 merges them into a level-2 gun and ends the first-run guide.
    const uint32_t level = Mix().GetBagByIndex(0)->GunId();
    ASSERT_TRUE(world.Drag(Lifted("Bag1"), Lifted("Bag0")));
    world.RunSeconds(1.0);
    EXPECT_EQ(Mix().GetBagByIndex(0)->GunId(), level + 1);
    EXPECT_FALSE(Mix().GetBagByIndex(1)->IsHaveGun());
    EXPECT_EQ(GuideStep(), 4);
    EXPECT_EQ(finished.count, 1);
    EXPECT_TRUE(GameDB::Instance().PlayerGuideProxy->IsInitGuideFinish());
    EXPECT_FALSE(Overlay().IsActive());
    // Every step reached the game server.
    world.RunFrames(3);
    ASSERT_NE(world.peer(), nullptr);
    const auto stored = world.peer()->PlayerRecordJson(NativeUtil::GetDeviceId());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(nlohmann::json::parse(*stored).value("GuideStep", 0), 4);
    // The cells are back on the board in their order.
    engine::GameObject* bag0 = GameWorld::Find("Hall/GunBag/BagContainer/Bag0");
    engine::GameObject* bag1 = GameWorld::Find("Hall/GunBag/BagContainer/Bag1");
    ASSERT_NE(bag0, nullptr);
    ASSERT_NE(bag1, nullptr);
    EXPECT_LT(bag0->transform()->GetSiblingIndex(), bag1->transform()->GetSiblingIndex());

    // Nothing more is shown at the next hall show, and the finish is not announced again.
    ASSERT_TRUE(world.Tap(kBattle));
    world.RunFrames(30);
    EXPECT_FALSE(Overlay().IsActive());
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(GuideStep(), 4);
}

TEST(GuideFirstRun, ARestartDuringTheMergeLessonShowsItAgainAtHallEntry)
{
    gametest::WorldOptions options;
    const gametest::ScopedWorldFolder folder("guide_restart_" + std::to_string(::getpid()));
    options.dataName = folder.name();
    {
        GameWorld world(options);
        ASSERT_TRUE(world.BootToHall());
        ASSERT_TRUE(
            world.RunUntil([] { return GameWorld::Find(Lifted("BattleButton")) != nullptr; }, 120, "the battle lesson"));
        ASSERT_TRUE(world.Tap(Lifted("BattleButton")));
        gametest::ScriptedPlayer player(world);
        ASSERT_TRUE(player.PlayBattle());
        ASSERT_TRUE(player.LeaveResult());
        ASSERT_TRUE(world.RunUntil([] { return GameWorld::Find(Lifted("CallButton")) != nullptr; }, 300, "the buy lesson"));
        ASSERT_TRUE(world.Tap(Lifted("CallButton")));
        ASSERT_EQ(GuideStep(), 3);
        world.host().Quit();
        world.RunFrames(2);
    }
    GameWorld world(options);
    ASSERT_TRUE(world.BootToHall());
    EXPECT_EQ(GuideStep(), 3);
    ASSERT_TRUE(world.RunUntil([] { return GameWorld::Find(Lifted("Bag1")) != nullptr; }, 120,
                               "the merge lesson after the restart"));
    EXPECT_NE(GameWorld::Find(Lifted("Bag0")), nullptr);
    EXPECT_EQ(GameWorld::Find(Lifted("BattleButton")), nullptr);
    ASSERT_TRUE(world.Drag(Lifted("Bag1"), Lifted("Bag0")));
    world.RunSeconds(1.0);
    EXPECT_EQ(GuideStep(), 4);
    EXPECT_EQ(Mix().GetBagByIndex(0)->GunId(), 2u);
    std::error_code ec;
    std::filesystem::remove_all(world.dataDir(), ec);
}

/// A record past the first-run guide, as if the player had done it before this start.
void FinishFirstRun()
{
    ClientDataManager::Instance().SimpleData->GuideStep = 4;
    PlayerGuideProxy& guide = *GameDB::Instance().PlayerGuideProxy;
    guide.RestoreTarget();  // the battle lesson shown at the start goes away with it
    guide.IsInGuide = false;
}

/// Hides the hall and shows it again, as coming back from another screen does.
void ReshowHall(GameWorld& world)
{
    UIWindow* hall = PanelManager::Instance()->GetWindowByName("HallWin");
    hall->Hide();
    ASSERT_TRUE(world.RunUntil([&] { return !hall->IsActive(); }, 60, "the hall hidden"));
    hall->Show();
    ASSERT_TRUE(world.RunUntil([&] { return hall->IsActive(); }, 60, "the hall shown again"));
    world.RunFrames(3);
}

TEST(GuideHallSteps, AtTheChallengeStageTheHandWaitsOnTheChallengeButton)
{
    GameWorld world;
    ASSERT_TRUE(world.BootToHall());
    PlayerSimpleData& rec = *ClientDataManager::Instance().SimpleData;
    FinishFirstRun();
    ReshowHall(world);
    EXPECT_FALSE(Overlay().IsForced());  // before the unlock stage no step shows
    EXPECT_EQ(GameWorld::Find(Lifted("TrainButton")), nullptr);

    rec.Stage = 10;
    ReshowHall(world);
    ASSERT_NE(GameWorld::Find(Lifted("TrainButton")), nullptr);
    EXPECT_TRUE(Overlay().IsForced());
    ASSERT_TRUE(world.Tap(Lifted("TrainButton")));
    EXPECT_EQ(rec.GuideStep, 5);
    world.RunFrames(5);
    EXPECT_NE(GameWorld::Find(kChallenge), nullptr);  // back in the hall
    ReshowHall(world);
    EXPECT_EQ(GameWorld::Find(Lifted("TrainButton")), nullptr);
}

TEST(GuideHallSteps, AnOwnedAttachmentWithNothingEquippedLeadsToTheGunViewerAtEveryHallShow)
{
    GameWorld world;
    ASSERT_TRUE(world.BootToHall());
    FinishFirstRun();
    PlayerKVProxy& kv = *GameDB::Instance().PlayerKVProxy;
    ReshowHall(world);
    EXPECT_EQ(GameWorld::Find(Lifted("SwitchGunButton")), nullptr);  // nothing owned

    GameDB::Instance().PlayerPendantProxy->AddPendant(300011, 1);
    kv.Set("MGS", "4");  // an earlier attachment guide that was left halfway
    ReshowHall(world);
    EXPECT_EQ(kv.Get("MGS"), "1");
    ASSERT_NE(GameWorld::Find(Lifted("SwitchGunButton")), nullptr);
    ASSERT_TRUE(world.Tap(Lifted("SwitchGunButton")));
    // Step 1 is done and step 2 skipped on the way to the gun viewer.
    EXPECT_EQ(kv.Get("MGS"), "3");
    EXPECT_NE(GameWorld::Find(kViewGun), nullptr);

    // The next show starts the attachment guide over while nothing is equipped.
    ReshowHall(world);
    EXPECT_EQ(kv.Get("MGS"), "1");
    EXPECT_NE(GameWorld::Find(Lifted("SwitchGunButton")), nullptr);
}

TEST(GuideHallSteps, AFullBagOfDifferentGunsPointsWeaklyFromTheWeakestGunToTheTrash)
{
    GameWorld world;
    ASSERT_TRUE(world.BootToHall());
    FinishFirstRun();
    ReshowHall(world);
    PlayerGuideProxy& guide = *GameDB::Instance().PlayerGuideProxy;
    ASSERT_EQ(Mix().GetTotalUnlockBag(), 4);
    ASSERT_EQ(Mix().GetBagByIndex(0)->GunId(), 1u);
    // Boxes of three other levels fill the bag and open after 3 s: nothing left to merge.
    for (uint32_t level : {4u, 2u, 3u}) Mix().PushGunBySupply(level, BagGunBoxType::KongTou);
    world.RunSeconds(3.5);
    ASSERT_EQ(Mix().FindNeedDestroyGun(), 0);
    ASSERT_TRUE(world.RunUntil([&] { return guide.IsInDestroyGuide && Overlay().IsActive(); }, 60, "the destroy hint"));
    EXPECT_FALSE(Overlay().IsForced());
    EXPECT_FALSE(guide.IsInGuide);
    EXPECT_NE(GameWorld::Find("Hall/GunBag/BagContainer/Bag0"), nullptr);  // nothing lifted

    // Touches pass: the buy button answers (a full bag), and the weakest gun goes into the trash.
    UIWindow* toast = PanelManager::Instance()->GetWindowByName("ToastWin");
    ASSERT_TRUE(world.Tap(kBuy));
    EXPECT_TRUE(toast->IsActive());
    world.RunSeconds(1.5);
    ASSERT_TRUE(world.Drag("Hall/GunBag/BagContainer/Bag0", "Hall/GunBag/DestroyBtn"));
    world.RunFrames(5);
    EXPECT_FALSE(Mix().GetBagByIndex(0)->IsHaveGun());
    EXPECT_FALSE(guide.IsInDestroyGuide);
    EXPECT_FALSE(Overlay().IsActive());

    // Shown again, the hint goes when the board hides with the hall.
    Mix().PushGunBySupply(6, BagGunBoxType::KongTou);
    world.RunSeconds(3.5);
    ASSERT_TRUE(world.RunUntil([&] { return guide.IsInDestroyGuide && Overlay().IsActive(); }, 60, "the hint again"));
    UIWindow* hall = PanelManager::Instance()->GetWindowByName("HallWin");
    hall->Hide();
    ASSERT_TRUE(world.RunUntil([&] { return !hall->IsActive(); }, 60, "the hall hidden"));
    EXPECT_FALSE(guide.IsInDestroyGuide);
    EXPECT_FALSE(Overlay().IsActive());
}

}  // namespace
