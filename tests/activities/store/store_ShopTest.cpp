// The shop in the booted game: where each tab's list starts, what every gun row shows for a
// player with best gun 10, 1,000 gold and 50 diamonds, purchases in gold and diamonds with their
// refusals, the discount, the free upgrade (accepted, declined, gold gone meanwhile), the free
// gun by video and by forced play, and the privilege rows. Rows are reached by dragging the list.

#include "tests/activities/store/store_Fixture.h"
#include "tests/support/EventRecorder.h"

#include "data/net/DynConfig.h"
#include "data/player/PlayerKVProxy.h"
#include "engine/ui/widgets/Image.h"
#include "hall/rewards/FreeGoldWin.h"
#include "hall/rewards/FreeGunUpWin.h"
#include "sdk/video/PlayerVideoProxy.h"
#include "framework/services/EventName.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

#include <unistd.h>

namespace {

using namespace storetest;
using engine::Decimal;
using gametest::EventRecorder;
using gametest::VideoAnswer;

// Fixture for the shop cases. Its helpers look the lists and rows up afresh on each call, because
// the looping list recycles its row objects: a ShopItem or PrivilegeItem kept from before a drag
// may show another entry afterwards. So the tests fetch a row again after they have asked for a
// different one.
class ShopTest : public StoreWorld {
protected:
    ShopWin* OpenShop() { return Open<ShopWin>("ShopWin"); }
    ShopWin* OpenShop(const Seed& seed) { return Open<ShopWin>("ShopWin", seed); }
    engine::LoopScrollRect* GunList() { return ListOf<ShopWin>(&ShopBhvr::ShopScroll); }
    engine::LoopScrollRect* PrivilegeList() { return ListOf<ShopWin>(&ShopBhvr::PrivilegeScroll); }
    // Gun levels count from 1 and rows from 0, so gun 3 is row 2. The call may drag the list to
    // bring the row into view, and gives null when the row never comes.
    ShopItem* Gun(uint32_t gun) { return RowAt<ShopItem>(GunList(), static_cast<int>(gun) - 1); }
    // A missing group gives -1, which matches neither 0 (hidden) nor 1 (shown), so a check against
    // either fails instead of passing by accident.
    static float Alpha(const engine::Ref<engine::CanvasGroup>& group) { return group ? group->alpha : -1.0f; }
    // The image a button draws itself with; null when the button is missing or its target graphic
    // is not an Image.
    static engine::Image* ButtonImage(const engine::Ref<engine::Button>& button)
    {
        return button ? dynamic_cast<engine::Image*>(button->targetGraphic.Get()) : nullptr;
    }
    /// Taps a privilege tab as the player does.
    void TapPrivilegeTab() { TapObject(Win<ShopWin>()->mUIResView()->PrivilegeToggle->gameObject()); }
    /// The privilege row of a tier id, scrolled into view.
    PrivilegeItem* Tier(int id)
    {
        // The index is searched for on each call because buying a tier re-sorts the list, so a
        // tier id has no fixed row. An id that is not in the data gives null.
        for (int index = 0; index < Privilege().GetDataCount(); ++index) {
            if (Privilege().GetDataByIndex(index)->id == id) return RowAt<PrivilegeItem>(PrivilegeList(), index);
        }
        return nullptr;
    }
};

TEST_F(ShopTest, TheGunListStartsNearTheBestGunOrAtTheFreeGun)
{
    struct Case {
        uint32_t best;
        uint32_t freeGun;
        int first;
    };
    // Without a free gun the expected first row is the best gun less 6, never below 0: 10 gives
    // row 4 (gun 5), 12 gives row 6, and 4 gives row 0. With free gun 3 the list starts at that
    // gun's own row, 2, whatever the best gun is.
    for (const Case& c : {Case{10, 0, 4}, Case{4, 0, 0}, Case{12, 0, 6}, Case{10, 3, 2}}) {
        SCOPED_TRACE("best " + std::to_string(c.best) + ", free gun " + std::to_string(c.freeGun));
        // This has to come before the free gun is offered, since OfferFreeGun works from the best
        // gun in the record: for best 10 and gun 3 it pins the draw to 7 levels below.
        Apply({.best = c.best});
        if (c.freeGun != 0) {
            OfferFreeGun(c.freeGun);
            ASSERT_EQ(Shop().FreeGunId(), c.freeGun);
        }
        ShopWin* shop = OpenShop();
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(GunList()->totalCount(), 40);
        ASSERT_FALSE(GunList()->visibleCells().empty());
        EXPECT_EQ(GunList()->visibleCells().front().first, c.first);
        EXPECT_TRUE(GunList()->gameObject()->activeSelf());
        EXPECT_FALSE(PrivilegeList()->gameObject()->activeSelf());
        EXPECT_EQ(shop->mUIResView()->GunTip->activeSelf(), c.freeGun != 0);
        shop->Hide();
        // Lets the closing run to its end before the list is looked at. The view may be gone by
        // then, which the next check counts as an empty list.
        world->RunFrames(40);
        // The closing emptied the list.
        EXPECT_EQ(GunList() ? GunList()->totalCount() : 0, 0);
        // An offer left standing would move the starting row of any case that follows.
        if (Shop().FreeGunId() != 0) Shop().UseFreeGun();
    }
}

TEST_F(ShopTest, GunRowsShowPricesDiamondsAndLocksByTheBestGun)
{
    // 30,000 gold lies between the prices of gun 5 (20.5K) and gun 6 (92.3K), so the list has both
    // a gold row the player can afford and one that is too dear.
    ASSERT_NE(OpenShop({.gold = 30000}), nullptr);
    struct Row {
        uint32_t gun;
        const char* cost;  // "" for a locked row
        bool diamonds;
        const char* lockTip;
        bool blackIcon;
    };
    // For best gun 10: guns up to 6 sell for gold, 7 and 8 for diamonds, 9 and 10 stay locked
    // until a gun two levels higher has been merged (11 and 12), and guns above the best one are
    // not yet obtained and have a black icon.
    const std::vector<Row> rows = {
        {1, "50", false, "", false},
        {2, "225", false, "", false},
        {3, "1K", false, "", false},
        {4, "4.5K", false, "", false},
        {5, "20.5K", false, "", false},
        {6, "92.3K", false, "", false},
        {7, "45", true, "", false},
        {8, "50", true, "", false},
        {9, "", false, "合成11级枪械后解锁", false},
        {10, "", false, "合成12级枪械后解锁", false},
        {11, "", false, "尚未获得", true},
        {12, "", false, "尚未获得", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("gun " + std::to_string(r.gun));
        ShopItem* row = Gun(r.gun);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Level->text(), std::to_string(r.gun));
        // An empty cost marks a locked row, which has no price to compare, so the loop leaves it
        // after checking the tip and the icon.
        const bool locked = std::string(r.cost).empty();
        EXPECT_EQ(Alpha(row->LockButtonGroup), locked ? 1.0f : 0.0f);
        EXPECT_EQ(Alpha(row->BuyButtonGroup), locked ? 0.0f : 1.0f);
        EXPECT_EQ(Alpha(row->FreeButtonGroup), 0.0f);
        EXPECT_EQ(Alpha(row->SaleTag), 0.0f);  // no discount bought
        if (locked) {
            EXPECT_EQ(row->LockTipText->text(), r.lockTip);
            // The red channel alone tells the two looks apart: 0 for the blackened icon, 1 for the
            // untinted one.
            EXPECT_EQ(row->Icon->color().r, r.blackIcon ? 0.0f : 1.0f);
            continue;
        }
        EXPECT_EQ(row->CostText->text(), r.cost);
        ASSERT_NE(row->CostTypeImage->sprite(), nullptr);
        EXPECT_NE(row->CostTypeImage->sprite()->texturePath().find(r.diamonds ? "icon/diamond" : "icon/gold"),
                  std::string::npos);
    }
    EXPECT_EQ(Gun(5)->NameText->text(), "赤焰手枪");
    EXPECT_EQ(Gun(7)->TypeText->text(), "左轮手枪");

    // 92,300 gold is more than the player has: the buy button takes the lock's look, and a tap
    // offers free gold instead of buying.
    ShopItem* six = Gun(6);
    ASSERT_NE(six, nullptr);
    // The look is compared with the row's own lock button and not with fixed values, so a restyled
    // lock does not break the test.
    EXPECT_EQ(ButtonImage(six->BuyButton)->sprite(), ButtonImage(six->LockButton)->sprite());
    EXPECT_EQ(ButtonImage(six->BuyButton)->color().r, ButtonImage(six->LockButton)->color().r);
    EXPECT_NE(ButtonImage(Gun(5)->BuyButton)->color().r, ButtonImage(six->LockButton)->color().r);
    // The row is fetched again because the lookup of gun 5 may have scrolled the list. The 30
    // frames give the free gold window time to come up.
    ASSERT_TRUE(TapObject(Gun(6)->BuyButton->gameObject(), 30));
    EXPECT_TRUE(Win<FreeGoldWin>()->IsActive());
    EXPECT_EQ(Base().RealGold(), Decimal(30000));
}

TEST_F(ShopTest, GoldAndDiamondPurchasesAndTheirRefusals)
{
    ASSERT_NE(OpenShop({.unlocked = 7, .gold = 4000}), nullptr);  // four free slots
    EventRecorder bought(EventName::EVENT_BUY_A_GUN);

    ASSERT_TRUE(TapObject(Gun(7)->BuyButton->gameObject()));
    // 50 diamonds less 45 leaves 5, too few for gun 8 at 50, which the next tap relies on.
    EXPECT_EQ(Base().RealDiamond(), 5u);
    ASSERT_TRUE(TapObject(Gun(8)->BuyButton->gameObject()));
    EXPECT_EQ(Toast(), "钻石不足");
    EXPECT_EQ(Base().RealDiamond(), 5u);
    // The old toast has to be gone before the later check, or it could be read in place of the new
    // one.
    ClearToast();

    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        // The price is read before each tap, so the list holds what the player saw when buying. It
        // stays at 1,010 for the second gun and rises to 1,121 for the third.
        shown.push_back(Gun(3)->CostText->text());
        ASSERT_TRUE(TapObject(Gun(3)->BuyButton->gameObject()));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1K", "1K", "1.1K"}));
    // 4,000 - 1,010 - 1,010 - 1,121 = 859.
    EXPECT_EQ(Base().RealGold(), Decimal(859));
    // One call for gun 7 and three for gun 3; the refused gun 8 raised none. Argument 0 is the
    // gun's level and argument 2 the price paid.
    ASSERT_EQ(bought.calls.size(), 4u);
    EXPECT_EQ(engine::ArgUInt(bought.calls[0], 0), 7u);
    EXPECT_EQ(engine::ArgInt(bought.calls[0], 1), 100002);
    EXPECT_EQ(engine::ArgDecimal(bought.calls[0], 2), Decimal(45));
    EXPECT_EQ(engine::ArgUInt(bought.calls[1], 0), 3u);
    EXPECT_EQ(engine::ArgInt(bought.calls[1], 1), 100001);
    EXPECT_EQ(engine::ArgDecimal(bought.calls[1], 2), Decimal(1010));
    EXPECT_EQ(engine::ArgDecimal(bought.calls[2], 2), Decimal(1010));
    EXPECT_EQ(engine::ArgDecimal(bought.calls[3], 2), Decimal(1121));
    // Four shop boxes went into the four free slots.
    std::vector<uint32_t> bag;
    for (int i = 0; i < 7; ++i) bag.push_back(Mix().GetBagByIndex(i)->GunId());
    // Sorted because the test does not care which slot a box lands in: the seed's 8, 10 and 10 are
    // joined by one 7 and three 3s.
    std::sort(bag.begin(), bag.end());
    EXPECT_EQ(bag, (std::vector<uint32_t>{3, 3, 3, 7, 8, 10, 10}));

    // The bag is full now: nothing is spent.
    ShopItem* one = Gun(1);
    ASSERT_NE(one, nullptr);
    // Gun 1 costs far less than the 859 gold left, so only the full bag can be the reason for the
    // refusal.
    ASSERT_TRUE(TapObject(one->BuyButton->gameObject()));
    EXPECT_EQ(Toast(), "没有空余的枪位了");
    EXPECT_EQ(Base().RealGold(), Decimal(859));
    EXPECT_EQ(bought.calls.size(), 4u);
}

TEST_F(ShopTest, TheDiscountTierTagsGoldPricesOnly)
{
    ASSERT_NE(OpenShop({.gold = 70000}), nullptr);  // the tier costs 61,500
    TapPrivilegeTab();
    ASSERT_TRUE(PrivilegeList()->gameObject()->activeSelf());
    EXPECT_FALSE(GunList()->gameObject()->activeSelf());
    PrivilegeItem* tier = Tier(201);
    ASSERT_NE(tier, nullptr);
    EXPECT_EQ(tier->AddText->text(), "2%");
    ASSERT_TRUE(TapObject(tier->BuyButton->gameObject()));
    ASSERT_EQ(Rec().PrivilegeGunSaleId, 201);
    TapObject(Win<ShopWin>()->mUIResView()->ShopToggle->gameObject());
    ASSERT_TRUE(GunList()->gameObject()->activeSelf());
    ShopItem* five = Gun(5);
    ASSERT_NE(five, nullptr);
    // About 20,090, which the short form shows as 20K where it was 20.5K before.
    EXPECT_EQ(five->CostText->text(), "20K");  // 20,500 less 2 %
    EXPECT_EQ(Alpha(five->SaleTag), 1.0f);
    EXPECT_EQ(five->SaleText->text(), "2%");
    // The diamond rows must keep both their price and their untagged look after the discount is
    // bought.
    for (uint32_t gun : {7u, 8u}) {
        EXPECT_EQ(Alpha(Gun(gun)->SaleTag), 0.0f) << gun;
        EXPECT_EQ(Gun(gun)->CostText->text(), gun == 7 ? "45" : "50");
    }
}

// Each case begins with the free upgrade offer for gun 12 on screen and nothing paid yet; the
// cases differ in how the offer ends.
class FreeUpgradeTest : public ShopTest {
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        // Best gun 20 puts gun 12 well inside the levels sold for gold, and 20,000,000 covers its
        // price of 13,700,000.
        Apply({.best = 20, .gold = 20000000});
        ASSERT_TRUE(Shop().IsHaveFreeUp());  // the day's first start offers it
        ASSERT_NE(OpenShop(), nullptr);
        // With an upgrade on offer, the buy button opens the offer window first; the gold check
        // below shows that the purchase has not happened yet.
        ASSERT_TRUE(TapObject(Gun(12)->BuyButton->gameObject(), 40));
        ASSERT_TRUE(Win<FreeGunUpWin>()->IsActive());
        EXPECT_EQ(Base().RealGold(), Decimal(20000000));
    }
    /// The level of the box bought into the bag, 0 when none.
    static uint32_t BoxLevel()
    {
        // Only an unopened box counts. The guns the seed puts into the bag are not boxes, so 0
        // means that nothing was bought.
        for (int i = 0; i < 12; ++i) {
            BagItem* slot = Mix().GetBagByIndex(i);
            if (slot->IsInActiving()) return slot->GunId();
        }
        return 0;
    }
};

TEST_F(FreeUpgradeTest, AcceptedTheGunsPriceBuysABoxOfTheHigherLevel)
{
    // The video's answer is queued before the tap, because the tap is what starts the video.
    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("FreeGunUp/Panel/FreeButton", 120));
    // Three levels above the gun tapped, while the price taken is still that of gun 12.
    EXPECT_EQ(BoxLevel(), 15u);
    EXPECT_EQ(Base().RealGold(), Decimal(20000000 - 13700000));
    EXPECT_FALSE(Shop().IsHaveFreeUp());
}

TEST_F(FreeUpgradeTest, DeclinedTheGunIsBoughtAtItsPrice)
{
    ASSERT_TRUE(world->Tap("FreeGunUp/Panel/CancleButton", 60));
    EXPECT_EQ(BoxLevel(), 12u);
    EXPECT_EQ(Base().RealGold(), Decimal(20000000 - 13700000));
    // Declining uses the offer up just as accepting does.
    EXPECT_FALSE(Shop().IsHaveFreeUp());
}

TEST_F(FreeUpgradeTest, GoldSpentMeanwhileShowsTheMessageAndBuysNothing)
{
    // Leaves 1,000,000, less than the 13,700,000 needed, so the purchase fails only after the
    // video has been watched.
    Base().CostGold(Decimal(19000000));  // spent elsewhere while the offer was open
    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("FreeGunUp/Panel/FreeButton", 120));
    EXPECT_EQ(BoxLevel(), 0u);
    EXPECT_EQ(Base().RealGold(), Decimal(1000000));
    EXPECT_FALSE(Shop().IsHaveFreeUp());  // used up, as on the board
    MessageCloseWin* box = Win<MessageCloseWin>();
    ASSERT_TRUE(box->IsActive());
    auto* view = dynamic_cast<MessageCloseBhvr*>(box->mUIRes());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ConentText->text(), "免费升级没有成功，请稍后再试");
}

TEST_F(ShopTest, TheFreeGunComesByItsVideoAndWaitsWhenTheBagIsFull)
{
    Apply({.bag = {10, 10, 8, 1, 1, 2}});  // full
    OfferFreeGun(3);
    ASSERT_EQ(Shop().FreeGunId(), 3u);
    ASSERT_NE(OpenShop(), nullptr);
    ShopItem* three = Gun(3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(Alpha(three->FreeButtonGroup), 1.0f);
    EXPECT_EQ(Alpha(three->BuyButtonGroup), 0.0f);
    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(TapObject(three->FreeButton->gameObject(), 120));
    EXPECT_EQ(Shop().FreeGunId(), 0u);
    // With no free slot the gun goes to the waiting list instead of being lost, and the offer
    // still counts as used.
    ASSERT_EQ(Mix().WaitGuns().size(), 1u);
    EXPECT_EQ(Mix().WaitGuns()[0].GunId, 3u);
    EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("WGL"), "3,4");
    EXPECT_FALSE(Win<ShopWin>()->mUIResView()->GunTip->activeSelf());
    // The row now sells gun 3 again.
    EXPECT_EQ(Alpha(Gun(3)->BuyButtonGroup), 1.0f);
}

// A plain test and not a fixture case, because it needs two games one after the other on the same
// data, while StoreWorld boots a single one of its own.
TEST(ShopRestart, AFreeGunWaitingForASlotSurvivesARestart)
{
    gametest::WorldOptions options = gametest::WithoutPeer();
    // Both games share this name and so the same saved data; the process id keeps test runs going
    // on at the same time apart.
    options.dataName = "store_restart_" + std::to_string(::getpid());
    std::filesystem::path dir;
    {
        // The block ends this game completely before the second one opens the same folder.
        gametest::GameWorld world(options);
        dir = world.dataDir();
        ASSERT_TRUE(world.BootToHall());
        world.FinishFirstRunGuide();
        ApplySeed(world, {.bag = {10, 10, 8, 1, 1, 2}});  // full
        OfferFreeGun(3);
        PanelManager::Instance()->GetWindowByName("ShopWin")->Show();
        ASSERT_TRUE(world.RunUntil([] { return Win<ShopWin>()->IsActive(); }, 300, "the shop opens"));
        world.RunSeconds(1.0);
        engine::LoopScrollRect* list = Win<ShopWin>()->mUIResView()->ShopScroll.Get();
        ShopItem* three = nullptr;
        // Gun 3 is at index 2. No drag is needed, as the list opens at the free gun.
        for (const auto& [index, cell] : list->visibleCells()) {
            if (index == 2) three = cell->GetComponent<ShopItem>();
        }
        ASSERT_NE(three, nullptr);
        glm::vec2 at;
        ASSERT_TRUE(gametest::GameWorld::ScreenPointOf(*three->FreeButton->gameObject(), at));
        world.video().Push(VideoAnswer::Success);
        world.host().Tap(at);
        world.RunFrames(120);
        ASSERT_EQ(Mix().WaitGuns().size(), 1u);
        world.host().Quit();
    }
    {
        gametest::GameWorld world(options);
        // Nothing is seeded this time, so the waiting gun can only have come from the data the
        // first game saved.
        ASSERT_TRUE(world.BootToHall());
        ASSERT_EQ(Mix().WaitGuns().size(), 1u);
        EXPECT_EQ(Mix().WaitGuns()[0].GunId, 3u);
        EXPECT_EQ(Mix().WaitGuns()[0].Type, BagGunBoxType::Shop);
    }
    std::error_code ec;
    // The error code overload does not throw, so a failed clean-up cannot fail the test.
    std::filesystem::remove_all(dir, ec);
}

TEST_F(ShopTest, ThreeDeclinedClosesMakeTheFourthOpeningPlayTheFreeGunVideo)
{
    // The default seed has six open slots and three guns, so the gun won at the end goes into the
    // bag and not to the waiting list.
    Apply(Seed{});
    nlohmann::ordered_json on = {{"autoClickPlayAd", true}};
    DynConfig::Apply(&on);
    OfferFreeGun(3);
    ASSERT_EQ(Shop().FreeGunId(), 3u);
    auto video = PlayerVideoProxy::Get();
    // Videos are counted from here, so any played earlier do not matter.
    const int before = world->video().calls();
    // Opening the shop and closing it without taking the free gun counts as one decline. The
    // number needed comes from the game's own constant, so the loop follows it if it changes.
    for (int i = 0; i < AppConst::TriggerForceWatchVideoCnt; ++i) {
        ASSERT_NE(OpenShop(), nullptr);
        ASSERT_TRUE(TapObject(Win<ShopWin>()->mUIResView()->CloseBtn->gameObject(), 40));
        ASSERT_FALSE(Win<ShopWin>()->IsActive());
    }
    EXPECT_EQ(world->video().calls(), before);
    ASSERT_TRUE(video->IsNeedForceWatch());
    // Queued before the shop opens, because this time the opening itself starts the video; nothing
    // is tapped afterwards.
    world->video().Push(VideoAnswer::Success);
    ASSERT_NE(OpenShop(), nullptr);
    world->RunFrames(120);
    EXPECT_EQ(world->video().calls(), before + 1);
    EXPECT_FALSE(video->IsNeedForceWatch());
    EXPECT_EQ(Shop().FreeGunId(), 0u);
    int boxes = 0;
    for (int i = 0; i < 12; ++i) {
        BagItem* slot = Mix().GetBagByIndex(i);
        boxes += slot->IsInActiving() && slot->GunId() == 3u ? 1 : 0;
    }
    // Exactly one box of gun 3: the forced video pays out once.
    EXPECT_EQ(boxes, 1);
}

TEST_F(ShopTest, PrivilegeRowsBuyInOrderAndLockByLevel)
{
    ASSERT_NE(OpenShop({.gold = 100000, .level = 7}), nullptr);  // tier 101 costs 61,500, 102 3.36M
    TapPrivilegeTab();
    EXPECT_EQ(PrivilegeList()->totalCount(), 20);

    PrivilegeItem* first = Tier(101);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->AddText->text(), "5%");
    EXPECT_EQ(first->TitletText->text(), "产出提升 1级");
    EXPECT_EQ(first->ContentText->text(), "提升所有枪械的金币产出");
    EXPECT_EQ(Alpha(first->BuyGroup), 1.0f);
    ASSERT_TRUE(TapObject(first->BuyButton->gameObject()));
    // 100,000 - 61,500 = 38,500, which is too little for tier 102 at 3.36M, so that row can be
    // bought by level but is refused for gold.
    EXPECT_EQ(Base().RealGold(), Decimal(38500));
    // The purchase re-sorted the list, so the old row object may now show another tier.
    first = Tier(101);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->AlreadBuyImage->gameObject()->activeSelf());
    EXPECT_EQ(Alpha(first->BuyGroup), 0.0f);
    EXPECT_EQ(Alpha(first->LockGroup), 0.0f);

    PrivilegeItem* second = Tier(102);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(Alpha(second->BuyGroup), 1.0f);
    ASSERT_TRUE(TapObject(second->BuyButton->gameObject()));
    EXPECT_EQ(Toast(), "金币不足");
    EXPECT_EQ(Base().RealGold(), Decimal(38500));
    ClearToast();

    PrivilegeItem* third = Tier(103);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->AddText->text(), "15%");
    EXPECT_EQ(Alpha(third->LockGroup), 1.0f);
    EXPECT_EQ(third->LockText->text(), "玩家等级13级解锁");
    PrivilegeItem* sale = Tier(202);
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(sale->ContentText->text(), "降低金币购买枪械的价格");
    EXPECT_EQ(sale->LockText->text(), "玩家等级7级解锁");  // 201 first
}

TEST_F(ShopTest, ATierTwoStepsUpStaysLockedAndDiamondTiersNeedTheDiamonds)
{
    // Level 13 is above the level 7 that tier 102 asks for, yet the row stays locked because tier
    // 101 has not been bought; the lock text names the level all the same.
    Seed seed{.level = 13};
    ASSERT_NE(OpenShop(seed), nullptr);
    TapPrivilegeTab();
    PrivilegeItem* second = Tier(102);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Alpha(second->LockGroup), 1.0f);
    EXPECT_EQ(second->LockText->text(), "玩家等级7级解锁");
    Win<ShopWin>()->Hide();
    world->RunFrames(40);

    // Eight gold tiers bought at level 55: the first diamond tier is next.
    seed.level = 55;
    seed.diamonds = 1799;
    Apply(seed);
    // Set straight in the record, so the sort below has to run again: the one inside Apply still
    // worked with the earlier tier. With 108 owned, 109 is the next step and shows its buy button.
    Rec().PrivilegeOutputUpId = 108;
    Privilege().SortCsvData();
    ASSERT_NE(OpenShop(), nullptr);
    TapPrivilegeTab();
    PrivilegeItem* diamond = Tier(109);
    ASSERT_NE(diamond, nullptr);
    ASSERT_EQ(Alpha(diamond->BuyGroup), 1.0f);
    EXPECT_NE(diamond->CostTypeImage->sprite()->texturePath().find("icon/diamond"), std::string::npos);
    ASSERT_TRUE(TapObject(diamond->BuyButton->gameObject()));
    EXPECT_EQ(Toast(), "钻石不足");
    // The refusal must leave both the diamonds and the owned tier as they were.
    EXPECT_EQ(Base().RealDiamond(), 1799u);
    EXPECT_EQ(Rec().PrivilegeOutputUpId, 108);
}

}  // namespace
