// Privileges: the ladders' display order after purchases, restarts and level-ups, the highest
// rung's bonus, what may be bought and what the gold covers.

#include "econ_OffersFixture.h"

namespace {

using econ_test::OffersTest;
using engine::Decimal;

class PrivilegeTest : public OffersTest {
protected:
    std::vector<int> Order()
    {
        std::vector<int> ids;
        for (int i = 0; const Configs::PrivilegeData* row = Privilege().GetDataByIndex(i); ++i) ids.push_back(row->id);
        return ids;
    }
};

TEST_F(PrivilegeTest, TheShopAlternatesTheLaddersLowestRungFirstAndBoughtRowsLast)
{
    StartPlayer();
    ASSERT_EQ(Base().Level(), 1u);
    EXPECT_EQ(Order(), (std::vector<int>{101, 201, 102, 202, 103, 203}));
    EXPECT_EQ(Privilege().GetDataByIndex(6), nullptr);
    EXPECT_EQ(Privilege().GetDataByIndex(-1), nullptr);
    EXPECT_EQ(Privilege().GetAlreadBuyId(1), 100);
    EXPECT_EQ(Privilege().GetAlreadBuyId(2), 200);
    EXPECT_EQ(Privilege().GetAlreadBuyId(3), 0);
    EXPECT_EQ(Privilege().GetCurCanBuyId(1), 102);
    EXPECT_EQ(Privilege().GetCurCanBuyId(2), 201);
    const std::vector<std::pair<int, int>> rows = {{101, 1}, {102, 1}, {103, 1}, {201, 2}, {202, 2}, {203, 2}};
    for (const auto& [id, type] : rows) {
        EXPECT_EQ(Privilege().IsCanBuy(id, type), id == 101 || id == 201) << id;
        EXPECT_FALSE(Privilege().IsAlreadyBuy(id, type)) << id;
    }
    // The cheapest unbought row is the locked top gun-sale rung.
    EXPECT_EQ(Privilege().CurCheapestPrivilege(), Decimal(400));

    // After buying 101 the other ladder comes first and 101 goes last, the same after a restart.
    Privilege().BuyPrivilege(101);
    const std::vector<int> afterBuy = {201, 102, 202, 103, 203, 101};
    EXPECT_EQ(Order(), afterBuy);
    EXPECT_TRUE(Privilege().IsAlreadyBuy(101, 1));
    EXPECT_TRUE(Privilege().IsCanBuy(102, 1));
    EXPECT_FALSE(Privilege().IsCanBuy(103, 1));
    GameDB::Instance().Uninit();
    GameDB::Instance().Init();
    EXPECT_EQ(Order(), afterBuy);

    // A level-up with the same limits: both ladders offer at position 0, the first-grouped wins.
    Base().AddExp(Decimal(150));
    ASSERT_EQ(Base().Level(), 2u);
    EXPECT_EQ(Order(), (std::vector<int>{102, 201, 103, 202, 203, 101}));
}

TEST_F(PrivilegeTest, OnlyTheHighestRungCountsAndEachPurchaseRaisesOneChange)
{
    PlayerSimpleData& rec = StartPlayer([](PlayerSimpleData& r) { r.CharLevel = 3; });
    EXPECT_EQ(Privilege().CurOutputUpValue(), 0.0f);
    EXPECT_EQ(Privilege().CurGunSaleValue(), 0.0f);
    EventCounter changes(EventName::EVENT_PRIVILEGE_CHANGE);
    Privilege().BuyPrivilege(101);
    EXPECT_EQ(changes.count, 1);
    Privilege().BuyPrivilege(102);
    EXPECT_EQ(changes.count, 2);
    EXPECT_EQ(rec.PrivilegeOutputUpId, 102);
    EXPECT_EQ(Privilege().CurOutputUpValue(), 0.2f);  // 102's share, not 0.1 + 0.2
    Privilege().BuyPrivilege(201);
    EXPECT_EQ(rec.PrivilegeGunSaleId, 201);
    EXPECT_EQ(Privilege().CurGunSaleValue(), 0.05f);
    EXPECT_EQ(Privilege().CurOutputUpValue(), 0.2f);

    // The bonuses reach the gun output and the gun price.
    EXPECT_EQ(LogicUtil::GetGunOutputValueWithPrivilege(5), Decimal(60));  // floor(50 x 1.2)
    EXPECT_EQ(Mix().GetGunBuyCostOnlyGold(1, true), Decimal(950));
    EXPECT_EQ(Mix().GetGunBuyCostOnlyGold(1, false), Decimal(1000));

    // An unknown id changes nothing; a saved id with no row gives no bonus.
    Privilege().BuyPrivilege(999);
    EXPECT_EQ(changes.count, 3);
    GameDB::Instance().Uninit();
    rec.PrivilegeOutputUpId = 109;
    GameDB::Instance().Init();
    EXPECT_EQ(Privilege().CurOutputUpValue(), 0.0f);
}

TEST_F(PrivilegeTest, GoldMustCoverTheCheapestUnboughtRowWhateverItsLock)
{
    StartPlayer();
    Base().CostGold(Base().RealGold() - Decimal(399));
    EXPECT_FALSE(Privilege().CanBuySomePrivilege());  // 101 and 201 are buyable, but 400 is not covered
    Base().AddGold(Decimal(1), false);
    EXPECT_TRUE(Privilege().CanBuySomePrivilege());  // the 400 row is locked, yet it sets the bar

    // Everything the level allows is bought: nothing to offer, whatever the gold.
    Privilege().BuyPrivilege(101);
    Privilege().BuyPrivilege(102);
    Privilege().BuyPrivilege(201);
    Base().AddGold(Decimal(100000), false);
    EXPECT_FALSE(Privilege().CanBuySomePrivilege());
    // Bought rows keep the places their moves gave them: 102 and 101 of the output ladder, then 201.
    EXPECT_EQ(Order(), (std::vector<int>{103, 202, 203, 102, 101, 201}));
}

TEST_F(PrivilegeTest, TheUnlockLevelIsTheFirstLevelListingTheRung)
{
    StartPlayer();
    EXPECT_EQ(Privilege().FindUnlockLevel(102), 1);
    EXPECT_EQ(Privilege().FindUnlockLevel(103), 3);
    EXPECT_EQ(Privilege().FindUnlockLevel(202), 0);
    EXPECT_EQ(Privilege().FindUnlockLevel(7), 0);
}

}  // namespace
