// The whole player-data container started with every part of the economy busy, torn down and
// started again: each round leaves exactly the handlers and timers of the round before, and no
// economy event fires once it is down.

#include "econ_OffersFixture.h"

#include "collection/economy/PlayerSpeedUpProxy.h"
#include "collection/economy/PlayerSupplyProxy.h"

namespace {

using econ_test::OffersTest;

class TeardownTest : public OffersTest {
protected:
    /// Handlers on every event the economy listens to, then the timers.
    std::vector<int> Footprint() const
    {
        std::vector<int> counts;
        for (const char* name : kNames) counts.push_back(EventManger::Instance().HandlerCount(name));
        TimerManager* timers = TimerManager::Instance();
        counts.push_back(timers->RunningCount() + timers->WaitingCount());
        return counts;
    }

    /// Every part running: the hall entered (the stamp loop), boxes opening, a privilege bought,
    /// the shop's free-gift timers, a speed-up, the five-fold output, a supply offer waiting.
    void StartBusy()
    {
        StartPlayer([](PlayerSimpleData& r) { r.BagItemsStr = BagText({1, 2, 3, 3}, 6, 1.0); });
        EventManger::Instance().Trigger(EventName::EVENT_GAME_ENTER_HALL);
        Mix().PushGunBySupply(2, BagGunBoxType::KongTou);
        Privilege().BuyPrivilege(101);
        Shop().UseFreeGun();
        GameDB::Instance().PlayerSpeedUpProxy->HandlePushTime(2, true, false);
        GameDB::Instance().PlayerSupplyProxy->SupplyOutput();
        RunSeconds(1.0);
    }

    static constexpr const char* kNames[] = {EventName::EVENT_SPEED_UP_BEGIN,      EventName::EVENT_SPEED_UP_END,
                                             EventName::EVENT_APPLICATION_PAUSE,   EventName::EVENT_APPLICATION_RESUME,
                                             EventName::EVENT_GAME_ENTER_HALL,     EventName::EVENT_GAME_LEVEL_UP,
                                             EventName::EVENT_MIX_UNLOCK_NEXT_GUN, EventName::EVENT_STAGE_UP,
                                             EventName::EVENT_BATTLE_RETURN_HALL,  EventName::EVENT_INIT_GUIDE_FINISH};
};

TEST_F(TeardownTest, EachRoundOfTheContainerLeavesNoHandlerTimerOrLateEventBehind)
{
    const std::vector<int> idle = Footprint();
    StartBusy();
    const std::vector<int> busy = Footprint();
    EXPECT_NE(busy, idle);
    GameDB::Instance().Uninit();
    EXPECT_EQ(Footprint(), idle) << "after the first round";

    StartBusy();
    EXPECT_EQ(Footprint(), busy) << "a second round registers nothing twice";
    GameDB::Instance().Uninit();
    EXPECT_EQ(Footprint(), idle) << "after the second round";

    auto& outputs = Listen(EventName::EVENT_ROLE_OUTPUT);
    auto& speed = Listen(EventName::EVENT_SPEED_UP_TIME);
    auto& supply = Listen(EventName::EVENT_SUPPLY_SHOW);
    auto& privilege = Listen(EventName::EVENT_PRIVILEGE_CHANGE);
    EventManger::Instance().Trigger(EventName::EVENT_GAME_LEVEL_UP);
    EventManger::Instance().Trigger(EventName::EVENT_SPEED_UP_BEGIN);
    RunSeconds(400.0);  // past a tick, the speed-up's seconds and the supply offer's wait
    EXPECT_EQ(outputs.Count(), 0u);
    EXPECT_EQ(speed.Count(), 0u);
    EXPECT_EQ(supply.Count(), 0u);
    EXPECT_EQ(privilege.Count(), 0u);
}

}  // namespace
