// Gun prices and purchases: growth with the purchase count, the discount, the diamond rule, the
// call gun's draw, the free-gold reference level and where a bought gun lands.

#include "econ_BagFixture.h"

#include <limits>
#include <set>

namespace {

using econ_test::EconTest;
using engine::Decimal;

// Checks what a gun costs, in which currency, and where it goes once bought. The best gun level
// decides which levels cost diamonds and which the call gun may draw, while the saved purchase
// count raises the gold price. Tests change MyGunMaxLevel directly in the live record, where the
// next call sees it, but purchase counts are written before the proxies start because they are
// loaded then. Purchases run through the same proxy, so the tests follow the count, the slot or
// waiting list, and the events together.
class PriceTest : public EconTest {};

// Counts 0 and 1 both give the table price of 1000; the rise starts at count 2. The discount
// applies to the grown price and the fraction is dropped: five bought give 1488, and 10 % off
// gives 1339.
TEST_F(PriceTest, GoldPriceGrowsWithTheCountAndTheDiscountApplies)
{
    PlayerSimpleData& rec = StartPlayer();
    (void)rec;
    struct Case {
        uint32_t count;
        float sale;
        int price;
    };
    const Case cases[] = {{0, 0.0f, 1000}, {1, 0.0f, 1000},  {2, 0.0f, 1110}, {3, 0.0f, 1227},
                          {5, 0.0f, 1488}, {10, 0.0f, 2311}, {5, 0.1f, 1339}, {0, 0.1f, 900}};
    for (const Case& c : cases) {
        GameDB::Instance().Uninit();
        // The saved form is level,count with entries joined by a bar. It is written between Uninit
        // and Init so that the proxies load it.
        ClientDataManager::Instance().SimpleData->GunBuyCntDicStr = "1," + std::to_string(c.count);
        GameDB::Instance().Init();
        // The sale is copied into the lambda, since the seam outlives this pass of the loop.
        PlayerMixProxy::Seams().curGunSaleValue = [s = c.sale] { return s; };
        EXPECT_EQ(Mix().GetGunBuyCostOnlyGold(1, true), Decimal(c.price)) << c.count << " bought, sale " << c.sale;
        EXPECT_EQ(Mix().GetGunBuyCost(1), Decimal(c.price));
        EXPECT_EQ(Mix().GetGunBuyCostOnlyGold(1, false), Decimal(1000));  // the table price, always
    }
}

// A price query has a side effect: it adds a count of 0 for a level not yet listed, here 9, and
// leaves the existing entry for 4 alone. With the largest 32-bit count the growth exceeds Decimal,
// and the price must stop at MaxValue.
TEST_F(PriceTest, AskingAPriceAddsAZeroCountAndHugeCountsSaturate)
{
    StartPlayer([](PlayerSimpleData& r) { r.GunBuyCntDicStr = "4,2"; });
    Mix().GetGunBuyCost(9);
    Mix().GetGunBuyCost(4);
    EXPECT_EQ(Mix().GetGunBuyCntDicStr(), "4,2|9,0");

    GameDB::Instance().Uninit();
    ClientDataManager::Instance().SimpleData->GunBuyCntDicStr = "20," + std::to_string(std::numeric_limits<uint32_t>::max());
    GameDB::Instance().Init();
    EXPECT_EQ(Mix().GetGunBuyCostOnlyGold(20, true), Decimal::MaxValue);
}

// Up to best 6 no level costs diamonds. At 7 each tested level from 5 up does, and in the cases
// from 8 on it is the two levels best - 3 and best - 2, for example 17 and 18 at best 20.
TEST_F(PriceTest, DiamondLevelsFollowTheBestGun)
{
    PlayerSimpleData& rec = StartPlayer();
    struct Case {
        uint32_t best;
        std::vector<uint32_t> diamond;  // within 1..20
    };
    const Case cases[] = {{1, {}},     {6, {}},     {7, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
                          {8, {5, 6}}, {9, {6, 7}}, {20, {17, 18}}};
    for (const Case& c : cases) {
        rec.MyGunMaxLevel = c.best;
        std::vector<uint32_t> got;
        for (uint32_t g = 1; g <= 20; ++g) {
            if (Mix().IsBuyByDiamond(g)) got.push_back(g);
        }
        EXPECT_EQ(got, c.diamond) << "best " << c.best;
    }
    rec.MyGunMaxLevel = 9;
    // The returned number carries no currency: with best 9, level 7 costs 70 diamonds and level 5
    // costs 5000 gold. Callers need IsBuyByDiamond to tell them apart.
    EXPECT_EQ(Mix().GetGunBuyCost(7), Decimal(70));  // diamonds of the row
    EXPECT_EQ(Mix().GetGunBuyCost(5), Decimal(5000));

    // The reference level is best - 2 up to best 6 and best - 3 from 7 on, never below 1. It may
    // itself be diamond-priced: best 8 gives 5.
    const std::pair<uint32_t, uint32_t> freeGold[] = {{1, 1}, {3, 1}, {5, 3}, {6, 4}, {7, 4}, {8, 5}, {20, 17}};
    for (auto [best, level] : freeGold) {
        rec.MyGunMaxLevel = best;
        EXPECT_EQ(Mix().GetMaxFreeGoldGun(), level) << "best " << best;
    }
}

// With best 8 level 5 costs diamonds and its count stays at 2; with best 10 the diamond levels are
// 7 and 8, so it costs gold again. The price resumes from count 2, 5000 x 1.0635 x 1.0438 = 5550
// after the floor, and that purchase raises the count to 3.
TEST_F(PriceTest, DiamondPurchasesAreNotCountedAndGoldPricesContinueLater)
{
    PlayerSimpleData& rec = StartPlayer([](PlayerSimpleData& r) {
        r.MyGunMaxLevel = 8;
        r.BagItemsStr = BagText({}, 12);
        r.GunBuyCntDicStr = "5,2";
    });
    Mix().BuyGun(5, false);  // diamond-priced with best 8
    EXPECT_EQ(Mix().GetGunBuyCnt(5), 2u);
    rec.MyGunMaxLevel = 10;
    EXPECT_FALSE(Mix().IsBuyByDiamond(5));
    EXPECT_EQ(Mix().GetGunBuyCost(5),
              Decimal::Floor(Decimal(5000) * Decimal::ParseOr("1.0635", Decimal()) * Decimal::ParseOr("1.0438", Decimal())));
    Mix().BuyGun(5, false);
    EXPECT_EQ(Mix().GetGunBuyCnt(5), 3u);
}

// With best 1 to 3 level 1 is the sole candidate, so it may repeat, and the event is still raised
// for each draw. With a wider window a draw must differ from the one before.
TEST_F(PriceTest, TheCallGunIsNeverDiamondPricedNorTheSameTwiceWhenThereIsAChoice)
{
    PlayerSimpleData& rec = StartPlayer();
    auto& created = Listen(EventName::EVENT_MIX_CREATE_CALL_ID);
    for (uint32_t best : {1u, 2u, 3u}) {
        rec.MyGunMaxLevel = best;
        rec.CallGunId = 1;
        Mix().CreateCallGunId();
        EXPECT_EQ(rec.CallGunId, 1u) << "best " << best;
    }
    ASSERT_EQ(created.Count(), 3u);
    EXPECT_EQ(engine::ArgUInt(created.calls[2], 0), 1u);

    struct Window {
        uint32_t best;
        uint32_t low, high;  // candidates low..high
    };
    for (const Window w : {Window{7, 1, 4}, Window{10, 2, 6}, Window{20, 12, 16}}) {
        rec.MyGunMaxLevel = w.best;
        // Starts inside the window, so that even the first draw has a candidate it must avoid.
        rec.CallGunId = w.low;
        std::set<uint32_t> seen;
        // With at most five candidates, 200 draws make it practically impossible for an even draw
        // to miss one.
        for (int i = 0; i < 200; ++i) {
            const uint32_t before = rec.CallGunId;
            Mix().CreateCallGunId();
            EXPECT_NE(rec.CallGunId, before);
            EXPECT_GE(rec.CallGunId, w.low);
            EXPECT_LE(rec.CallGunId, w.high);
            EXPECT_FALSE(Mix().IsBuyByDiamond(rec.CallGunId));
            seen.insert(rec.CallGunId);
        }
        EXPECT_EQ(seen.size(), w.high - w.low + 1) << "best " << w.best;  // every candidate comes up
    }
}

// A quick buy skips the box: the gun in slot 3 ticks at once. When the bag is full the purchase
// still counts, but no EVENT_GET_A_GUN is raised.
TEST_F(PriceTest, AQuickBuyPlacesAProducingGunAndAFullBagSendsItToTheWaitingList)
{
    PlayerSimpleData& rec = StartPlayer([](PlayerSimpleData& r) {
        r.BagItemsStr = BagText({1, 1, 1}, 4);
        r.MyGunMaxLevel = 3;
    });
    auto& got = Listen(EventName::EVENT_GET_A_GUN);
    auto& changes = Listen(EventName::EVENT_GUN_DATE_CHANGE);
    Mix().BuyCallGun();
    BagItem* slot = Mix().GetBagByIndex(3);
    EXPECT_EQ(slot->GunId(), 1u);
    EXPECT_TRUE(slot->IsPlayGunAppear);
    EXPECT_FALSE(slot->IsInActiving());
    EXPECT_TRUE(slot->IsTick());
    EXPECT_GT(slot->BirthTime, 0.0);
    ASSERT_EQ(got.Count(), 1u);
    EXPECT_EQ(engine::ArgUInt(got.calls[0], 0), 1u);
    EXPECT_EQ(engine::ArgUInt(got.calls[0], 1), 3u);
    EXPECT_EQ(changes.Count(), 1u);
    EXPECT_EQ(Mix().GetGunBuyCnt(1), 1u);

    // Full: the gun waits as a Shop box, is still counted, and a new call gun is drawn.
    auto& created = Listen(EventName::EVENT_MIX_CREATE_CALL_ID);
    // The listener was added after the first purchase, so the single draw counted below belongs to
    // this one.
    Mix().BuyCallGun();
    ASSERT_EQ(Mix().WaitGuns().size(), 1u);
    EXPECT_EQ(Mix().WaitGuns()[0].GunId, 1u);
    EXPECT_EQ(Mix().WaitGuns()[0].Type, BagGunBoxType::Shop);
    EXPECT_EQ(Mix().GetGunBuyCnt(1), 2u);
    EXPECT_EQ(created.Count(), 1u);
    EXPECT_EQ(got.Count(), 1u);

    // A shop purchase with room is a closed Shop box.
    Mix().UnlockBag(4);  // the waiting gun takes it
    EXPECT_TRUE(Mix().GetBagByIndex(4)->IsInActiving());
    // Slot 4 went to the waiting gun, so a second slot is needed for the shop purchase; BuyGun
    // returns the index it filled.
    Mix().UnlockBag(5);
    EXPECT_EQ(Mix().BuyGun(2, false), 5);
    EXPECT_EQ(Mix().GetBagByIndex(5)->ActiveSupplyType(), BagGunBoxType::Shop);
    (void)rec;
}

// Price and count follow the base level, the delivered gun follows the target: base 8 delivers
// level 11 and only the count of 8 rises.
TEST_F(PriceTest, AFreeUpgradeDeliversTheTargetLevelAndCountsTheBase)
{
    StartPlayer([](PlayerSimpleData& r) {
        r.BagItemsStr = BagText({1}, 2);
        r.MyGunMaxLevel = 14;
    });
    PlayerMixProxy::Seams().freeUpTargetLevel = [](uint32_t base) { return base + 3; };
    Mix().BuyFreeUpGun(8);
    EXPECT_EQ(Mix().GetBagByIndex(1)->GunId(), 11u);
    EXPECT_EQ(Mix().GetBagByIndex(1)->ActiveSupplyType(), BagGunBoxType::Shop);
    EXPECT_EQ(Mix().GetGunBuyCnt(8), 1u);
    EXPECT_EQ(Mix().GetGunBuyCnt(11), 0u);
    // The first upgrade filled the second and last slot, so this gun, 11 + 3 = 14, has to wait.
    Mix().BuyFreeUpGun(11);  // diamond-priced base with best 14: not counted; full bag: waits
    EXPECT_EQ(Mix().GetGunBuyCnt(11), 0u);
    ASSERT_EQ(Mix().WaitGuns().size(), 1u);
    EXPECT_EQ(Mix().WaitGuns()[0].GunId, 14u);
}

}  // namespace
