// The idle economy through the real start-up with the game-server peer: a player past the
// first-run guide buys, fills the bag, merges, levels up, earns, leaves and comes back 6 h later.
// The bag text, the waiting guns and the server's copy agree after every save.

#include "tests/support/GameWorld.h"
#include "tests/support/ScopedWorldFolder.h"
#include "tests/support/EventRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "framework/ui/PanelManager.h"
#include "hall/videos/OfflineWin.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/config/GameConfigManager.h"
#include "data/net/HttpViaWebRequest.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/platform/HeadlessHost.h"
#include "framework/services/EventManger.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventName.h"
#include "framework/util/NativeUtil.h"
#include "server/GameServer.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::Rec;
using gametest::EventRecorder;
using engine::Decimal;
using Json = nlohmann::json;

PlayerMixProxy& Mix()
{
    return *GameDB::Instance().PlayerMixProxy;
}
PlayerBaseProxy& Base()
{
    return *GameDB::Instance().PlayerBaseProxy;
}

/// The record, the key-value store and the peer's stored copy hold the same bag and waiting guns.
void ExpectCopiesAgree(gametest::GameWorld& world, const std::string& when)
{
    SCOPED_TRACE(when);
    HttpViaWebRequest::WaitIdle(HttpViaWebRequest::Timeout() + std::chrono::seconds(5));
    const std::string bag = Mix().GetBagItemsStr();
    EXPECT_EQ(Rec().BagItemsStr, bag);
    std::string waiting;
    for (const SupplyCacheGun& gun : Mix().WaitGuns()) {
        if (!waiting.empty()) waiting += '|';
        waiting += std::to_string(gun.GunId) + "," + std::to_string(static_cast<int>(gun.Type));
    }
    EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("WGL"), waiting);
    ASSERT_NE(world.peer(), nullptr);
    const auto stored = world.peer()->PlayerRecordJson(NativeUtil::GetDeviceId());
    ASSERT_TRUE(stored.has_value());
    const Json peer = Json::parse(*stored);
    EXPECT_EQ(peer.value("BagItemsStr", std::string()), bag);
    EXPECT_EQ(peer.value("GunBuyCntDicStr", std::string()), Mix().GetGunBuyCntDicStr());
    const Json kv = Json::parse(peer.value("KV", std::string("{}")), nullptr, false);
    ASSERT_TRUE(kv.is_object());
    EXPECT_EQ(kv.value("WGL", std::string()), waiting);
}

TEST(EconomyScenarioTest, BuyMergeEarnLeaveAndComeBack)
{
    const gametest::ScopedWorldFolder folder("econ_scenario_" + std::to_string(::getpid()));
    const std::string& name = folder.name();
    gametest::WorldOptions first;
    first.seed = 42;
    first.dataName = name;
    {
        gametest::GameWorld world(first);
        ASSERT_TRUE(world.BootToHall());
        Rec().GuideStep = 4;  // past the first-run guide
        ASSERT_EQ(Base().RealGold(), Decimal(10000));

        EventRecorder got(EventName::EVENT_GET_A_GUN);
        EventRecorder changed(EventName::EVENT_GUN_DATE_CHANGE);
        for (int i = 0; i < 3; ++i) {
            const Decimal cost = Mix().GetGunBuyCost(Mix().CallGunId());
            ASSERT_TRUE(Base().CanCostGold(cost));
            Base().CostGold(cost);
            Mix().BuyCallGun();
            EXPECT_EQ(Mix().CallGunId(), 1u);
        }
        EXPECT_EQ(Base().RealGold(), Decimal(10000 - (50 + 50 + 55)));
        ASSERT_EQ(got.calls.size(), 3u);
        std::set<uint32_t> slots;
        for (const auto& args : got.calls) {
            EXPECT_EQ(engine::ArgUInt(args, 0), 1u);
            slots.insert(engine::ArgUInt(args, 1));
        }
        EXPECT_EQ(slots, (std::set<uint32_t>{1, 2, 3}));
        EXPECT_EQ(changed.calls.size(), 3u);

        // A fourth into the full bag waits as a Shop box, saved under "WGL".
        const Decimal fourth = Mix().GetGunBuyCost(1);
        Base().CostGold(fourth);
        Mix().BuyCallGun();
        ASSERT_EQ(Mix().WaitGuns().size(), 1u);
        EXPECT_EQ(Mix().WaitGuns()[0].Type, BagGunBoxType::Shop);
        EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("WGL"), "1,4");
        world.host().Pause();
        world.RunFrames(2);
        world.host().Resume();
        world.RunFrames(2);
        ExpectCopiesAgree(world, "pause with a waiting gun");

        // 1+1: the waiting gun enters the freed slot as a Shop box.
        Mix().MixSameGun(0, 1);
        EXPECT_EQ(Mix().GetBagByIndex(1)->GunId(), 2u);
        EXPECT_EQ(Mix().GetBagByIndex(0)->GunId(), 1u);
        EXPECT_TRUE(Mix().GetBagByIndex(0)->IsInActiving());
        EXPECT_EQ(Mix().GetBagByIndex(0)->ActiveSupplyType(), BagGunBoxType::Shop);
        EXPECT_TRUE(Mix().WaitGuns().empty());
        // 1+1 and 2+2: 6 + 6 + 12 experience reach level 2, which unlocks slot 4.
        Mix().MixSameGun(2, 3);
        EXPECT_FALSE(Mix().IsBagUnlock(4));
        Mix().MixSameGun(1, 3);
        EXPECT_EQ(Base().Exp(), Decimal(24));
        EXPECT_EQ(Base().Level(), 2u);
        EXPECT_TRUE(Mix().IsBagUnlock(4));
        EXPECT_EQ(Mix().GetBagByIndex(3)->GunId(), 3u);
        EXPECT_EQ(Mix().MyGunMaxLevel(), 3u);
        EXPECT_EQ(Mix().GetCurEquipGun(), 3u);
        EXPECT_EQ(Mix().CallGunId(), 1u);
        // No level-up window exists yet: the player's close releases the held-back rewards.
        EXPECT_EQ(Base().Gold(), Base().RealGold());

        // Once the box has opened, 60 s of ticks: twelve of each gun's table output.
        ASSERT_TRUE(world.RunSeconds(3.5));
        ASSERT_FALSE(Mix().GetBagByIndex(0)->IsInActiving());
        EventRecorder outputs(EventName::EVENT_ROLE_OUTPUT);
        ASSERT_TRUE(world.RunSeconds(60.0));
        // (A random drop may land in a free slot meanwhile: only the two guns bought and merged count.)
        Decimal sum;
        size_t ticks = 0;
        for (const auto& args : outputs.calls) {
            const uint32_t index = engine::ArgUInt(args, 0);
            if (index != 0 && index != 3) continue;
            sum += engine::ArgDecimal(args, 1);
            ++ticks;
        }
        // Guns 1 and 3 earn 5 and 20 gold every 5 s: twelve beats each in a minute.
        EXPECT_EQ(sum, Decimal(300));
        EXPECT_EQ(ticks, 24u);
        EXPECT_EQ(Mix().GetAverageOutputWithPrivilege(), Decimal(5)) << "25 gold in 5 s";

        world.host().Quit();
        ExpectCopiesAgree(world, "quit");
        EXPECT_NEAR(Rec().PrevActiveTime, PlayerMixProxy::ActiveClockNow(), 0.5);
    }

    gametest::WorldOptions second = first;
    second.hour += 6;
    gametest::GameWorld world(second);
    // Nothing here opens the pop-up: the game does, after the boot. What the frame in which it
    // pays adds beyond the guns' own ticks is the pay-out.
    EventRecorder outputs(EventName::EVENT_ROLE_OUTPUT);
    auto ticks = [&outputs] {
        Decimal sum;
        for (const auto& args : outputs.calls) sum += engine::ArgDecimal(args, 1);
        return sum;
    };
    std::optional<Decimal> paid;
    Decimal lastGold, lastTicks;
    world.SetAfterFrame([&] {
        PanelManager* panels = PanelManager::InstanceIfAlive();
        OfflineWin* win = panels ? panels->GetWindow<OfflineWin>() : nullptr;
        if (!GameDB::HasInstance() || !GameDB::Instance().IsInitComplete || !win) return;
        if (win->IsPaid() && !paid) paid = Base().RealGold() - lastGold - (ticks() - lastTicks);
        lastGold = Base().RealGold();
        lastTicks = ticks();
    });
    ASSERT_TRUE(world.BootToHall());
    EXPECT_EQ(Mix().GetBagByIndex(3)->GunId(), 3u);
    auto* offlineWin = PanelManager::Instance()->GetWindow<OfflineWin>();
    ASSERT_TRUE(world.RunUntil([&] { return paid.has_value(); }, 600, "the offline pop-up opens by itself and pays"));
    EXPECT_TRUE(offlineWin->IsActive());
    // Two hours at most: guns 1 and 3 (5 + 20 gold in 5 s) earn 5 a second, 36,000 in all.
    EXPECT_EQ(offlineWin->mOfflineTime, Decimal(7200));
    EXPECT_EQ(*paid, Decimal(36000));
    EXPECT_EQ(offlineWin->mUIResView()->OfflineRewardText->text(), "36K");
    EXPECT_TRUE(Mix().IsActiveLoopRunning());
    world.SetAfterFrame({});
    world.RunFrames(5);
    ExpectCopiesAgree(world, "after the offline pay-out");
    const auto stored = world.peer()->PlayerRecordJson(NativeUtil::GetDeviceId());
    ASSERT_TRUE(stored.has_value());
    EXPECT_DOUBLE_EQ(Json::parse(*stored).value("PrevActiveTime", 0.0), Rec().PrevActiveTime);
    std::error_code ec;
    std::filesystem::remove_all(world.dataDir(), ec);
}

}  // namespace
