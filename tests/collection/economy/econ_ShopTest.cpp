// The shop's timed offers: the free gun and the free upgrade, their timers, and the offers at the
// first start of a calendar day.

#include "data/player/PlayerKVProxy.h"
#include "econ_OffersFixture.h"

#include "framework/util/DateTimeUtil.h"

namespace {

using econ_test::OffersTest;
using engine::Decimal;

class ShopTest : public OffersTest {
protected:
    /// A first start of the day, then a restart the same day with the best gun at best.
    void RestartSameDay()
    {
        GameDB::Instance().Uninit();
        GameDB::Instance().Init();
    }
    std::string FirstStart() const { return GameDB::Instance().PlayerKVProxy->Get("SFFG"); }
};

TEST_F(ShopTest, TheDaysFirstStartOffersBothAtOnceAndALaterStartWaitsForTheTimers)
{
    EventCounter offers(EventName::EVENT_CREATE_FREE_GUN);
    StartPlayer([](PlayerSimpleData& r) { r.MyGunMaxLevel = 3; });
    // Best 3: best - 5 and best - 4 are both below 1, so the free gun is level 1.
    EXPECT_EQ(Shop().FreeGunId(), 1u);
    ASSERT_EQ(offers.count, 1);
    EXPECT_EQ(engine::ArgUInt(offers.last, 0), 1u);
    EXPECT_TRUE(Shop().IsHaveFreeUp());
    EXPECT_EQ(FirstStart(), LogicUtil::ToText(DateTimeUtil::GetTimeNow()));

    ClientDataManager::Instance().SimpleData->MyGunMaxLevel = 20;
    RunSeconds(10.0);
    RestartSameDay();
    EXPECT_EQ(Shop().FreeGunId(), 0u);
    EXPECT_FALSE(Shop().IsHaveFreeUp());
    RunSeconds(299.0);
    EXPECT_EQ(Shop().FreeGunId(), 0u);
    RunSeconds(1.1);
    EXPECT_TRUE(Shop().FreeGunId() == 15u || Shop().FreeGunId() == 16u) << Shop().FreeGunId();
    EXPECT_EQ(offers.count, 2);
    EXPECT_FALSE(Shop().IsHaveFreeUp());
    RunSeconds(300.0);
    EXPECT_TRUE(Shop().IsHaveFreeUp());  // 600 s after the start

    // The next calendar day: both at once again, and the day's first start is stored anew.
    const std::string before = FirstStart();
    GameDB::Instance().Uninit();
    mHost->AdvanceClock(13 * 3600.0);
    GameDB::Instance().Init();
    EXPECT_NE(Shop().FreeGunId(), 0u);
    EXPECT_TRUE(Shop().IsHaveFreeUp());
    EXPECT_NE(FirstStart(), before);
}

TEST_F(ShopTest, ATakenFreeGunComesBackAfterItsIntervalFollowingTheBestGun)
{
    EventCounter offers(EventName::EVENT_CREATE_FREE_GUN);
    PlayerSimpleData& rec = StartPlayer([](PlayerSimpleData& r) { r.MyGunMaxLevel = 20; });
    ASSERT_NE(Shop().FreeGunId(), 0u);

    // A new best gun draws the offer again without telling anyone.
    rec.MyGunMaxLevel = 30;
    const int raised = offers.count;
    EventManger::Instance().Trigger(EventName::EVENT_MIX_UNLOCK_NEXT_GUN, {engine::Value(30u), engine::Value(true)});
    EXPECT_TRUE(Shop().FreeGunId() == 25u || Shop().FreeGunId() == 26u) << Shop().FreeGunId();
    EXPECT_EQ(offers.count, raised);

    Shop().UseFreeGun();
    EXPECT_EQ(Shop().FreeGunId(), 0u);
    EXPECT_EQ(offers.count, raised + 1);
    EXPECT_EQ(engine::ArgUInt(offers.last, 0), 0u);
    // No offer to follow while none is up.
    EventManger::Instance().Trigger(EventName::EVENT_MIX_UNLOCK_NEXT_GUN, {engine::Value(30u), engine::Value(true)});
    EXPECT_EQ(Shop().FreeGunId(), 0u);
    RunSeconds(299.5);
    EXPECT_EQ(Shop().FreeGunId(), 0u);
    RunSeconds(1.0);
    EXPECT_NE(Shop().FreeGunId(), 0u);
    EXPECT_EQ(offers.count, raised + 2);

    // Below best 3 nothing can be drawn: the timer simply runs again.
    Shop().UseFreeGun();
    rec.MyGunMaxLevel = 2;
    RunSeconds(301.0);
    EXPECT_EQ(Shop().FreeGunId(), 0u);
    EXPECT_TRUE(Shop().IsFreeGunTimerPending());
    rec.MyGunMaxLevel = 9;
    RunSeconds(300.0);
    EXPECT_NE(Shop().FreeGunId(), 0u);
}

TEST_F(ShopTest, TheFreeUpgradeQualifiesLevelsEightToFiveBelowTheBest)
{
    PlayerSimpleData& rec = StartPlayer([](PlayerSimpleData& r) { r.MyGunMaxLevel = 20; });
    for (uint32_t gun = 1; gun <= 20; ++gun) {
        EXPECT_EQ(Shop().IsCanUseFreeUp(gun), gun >= 12 && gun <= 14) << gun;
    }
    EXPECT_EQ(Shop().GetFreeUpTargetLevel(), 15);
    // Below best 8 the lower bound wraps round: nothing qualifies.
    rec.MyGunMaxLevel = 7;
    for (uint32_t gun = 1; gun <= 7; ++gun) EXPECT_FALSE(Shop().IsCanUseFreeUp(gun)) << gun;
    rec.MyGunMaxLevel = 4;
    EXPECT_EQ(Shop().GetFreeUpTargetLevel(), 1);
    // The bag's free-upgrade box takes this level.
    rec.MyGunMaxLevel = 20;
    Mix().BuyFreeUpGun(12);
    int boxes = 0;
    for (const auto& slot : Mix().BagItems()) boxes += slot->GunId() == 15u ? 1 : 0;
    EXPECT_EQ(boxes, 1);
}

TEST_F(ShopTest, AUsedOrDeclinedUpgradeReturnsAfterItsIntervalOnlyFromTheStartLevel)
{
    PlayerSimpleData& rec = StartPlayer([](PlayerSimpleData& r) { r.MyGunMaxLevel = 4; });
    ASSERT_TRUE(Shop().IsHaveFreeUp());
    Shop().UseFreeUp();
    EXPECT_FALSE(Shop().IsHaveFreeUp());
    EXPECT_FALSE(Shop().IsFreeUpTimerPending());  // best 4 is below the start level 5
    RunSeconds(700.0);
    EXPECT_FALSE(Shop().IsHaveFreeUp());

    rec.MyGunMaxLevel = 5;
    Shop().UseFreeUp();
    EXPECT_TRUE(Shop().IsFreeUpTimerPending());
    Shop().UseFreeUp();  // a second call while the timer runs starts no other
    RunSeconds(599.0);
    EXPECT_FALSE(Shop().IsHaveFreeUp());
    RunSeconds(1.1);
    EXPECT_TRUE(Shop().IsHaveFreeUp());
    EXPECT_FALSE(Shop().IsFreeUpTimerPending());
}

TEST_F(ShopTest, TearingDownStopsBothTimersAndTheHandler)
{
    EventCounter offers(EventName::EVENT_CREATE_FREE_GUN);
    StartPlayer([](PlayerSimpleData& r) { r.MyGunMaxLevel = 20; });
    Shop().UseFreeGun();
    Shop().UseFreeUp();
    ASSERT_TRUE(Shop().IsFreeGunTimerPending());
    ASSERT_TRUE(Shop().IsFreeUpTimerPending());
    std::weak_ptr<PlayerShopProxy> old = GameDB::Instance().PlayerShopProxy;
    const int raised = offers.count;
    GameDB::Instance().Uninit();
    EXPECT_TRUE(old.expired());
    RunSeconds(700.0);
    EventManger::Instance().Trigger(EventName::EVENT_MIX_UNLOCK_NEXT_GUN, {engine::Value(30u), engine::Value(true)});
    EXPECT_EQ(offers.count, raised);
}

}  // namespace
