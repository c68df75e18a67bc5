// Double clicks on the shop's rows and the timed props, given as a mouse gives them: two taps on
// one point some hundredths or tenths of a second apart. A bought privilege tier re-sorts its
// list at once and puts the other privilege's buy button under the pointer; the second click of
// the double click must not buy that one. A gun row stays where it is, so a quick second click on
// it is a second gun of that level, as the player asked.

#include "tests/activities/store/store_Fixture.h"
#include "tests/support/EventRecorder.h"

#include "framework/services/EventName.h"

#include <glm/vec2.hpp>

namespace {

using namespace storetest;
using engine::Decimal;

class DoubleClick : public StoreWorld {
protected:
    engine::LoopScrollRect* PrivilegeList() { return ListOf<ShopWin>(&ShopBhvr::PrivilegeScroll); }
    engine::LoopScrollRect* GunList() { return ListOf<ShopWin>(&ShopBhvr::ShopScroll); }
    static glm::vec2 PointOf(engine::GameObject* object)
    {
        glm::vec2 at{0.0f};
        EXPECT_TRUE(object && gametest::GameWorld::ScreenPointOf(*object, at));
        return at;
    }
    /// The tier the privilege row under a screen point shows, or 0.
    int TierAt(const glm::vec2& at)
    {
        for (const auto& [index, cell] : PrivilegeList()->visibleCells()) {
            auto* row = cell ? cell->GetComponent<PrivilegeItem>() : nullptr;
            if (!row || !row->BuyButton) continue;
            if (glm::vec2 p = PointOf(row->BuyButton->gameObject()); glm::distance(p, at) < 1.0f) return row->mData.id;
        }
        return 0;
    }
};

TEST_F(DoubleClick, OnTheFirstPrivilegeBuysOneTierWhateverSortsUnderThePointer)
{
    // Level 7 opens tiers 101 (output) and 201 (discount), 61,500 gold each.
    const double gaps[] = {0.03, 0.15, 0.4};
    for (double gap : gaps) {
        SCOPED_TRACE("clicks " + std::to_string(gap) + " s apart");
        if (gap != gaps[0]) {
            // A fresh game: the ladders keep their bought tiers in place once sorted.
            TearDown();
            SetUp();
        }
        ASSERT_NE(Open<ShopWin>("ShopWin", {.gold = 200000, .level = 7}), nullptr);
        TapObject(Win<ShopWin>()->mUIResView()->PrivilegeToggle->gameObject());
        auto* first = RowAt<PrivilegeItem>(PrivilegeList(), 0);
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(first->mData.id, 101);
        const glm::vec2 at = PointOf(first->BuyButton->gameObject());

        gametest::DoubleTapAt(*world, at, gap);
        EXPECT_EQ(Base().RealGold().ToString(), "138500") << "one tier's 61,500 taken";
        EXPECT_EQ(Rec().PrivilegeOutputUpId, 101);
        EXPECT_EQ(Rec().PrivilegeGunSaleId, 0) << "the discount tier sorted under the pointer was bought";
        ASSERT_EQ(TierAt(at), 201) << "the list did not re-sort the other privilege under the pointer";

        // A click of its own, after the player has seen the new row, buys what it shows.
        world->RunSeconds(1.0);
        ASSERT_TRUE(TapObject(first->BuyButton->gameObject()));
        EXPECT_EQ(Rec().PrivilegeGunSaleId, 201);
        EXPECT_EQ(Base().RealGold().ToString(), "77000");
    }
}

TEST_F(DoubleClick, OnAGunRowBuysTwoGunsOfItsLevelAndAQuickClickElsewhereBuysThatRow)
{
    ASSERT_NE(Open<ShopWin>("ShopWin", {.unlocked = 7, .gold = 4000}), nullptr);  // four free slots
    gametest::EventRecorder bought(EventName::EVENT_BUY_A_GUN);
    auto* gun = RowAt<ShopItem>(GunList(), 2);  // gun 3 at 1,010 gold
    ASSERT_NE(gun, nullptr);
    gametest::DoubleTapAt(*world, PointOf(gun->BuyButton->gameObject()), 0.15);
    ASSERT_EQ(bought.calls.size(), 2u);
    EXPECT_EQ(engine::ArgUInt(bought.calls[0], 0), 3u);
    EXPECT_EQ(engine::ArgUInt(bought.calls[1], 0), 3u);

    // A quick click on another row is the player's own too: it lands elsewhere.
    world->RunSeconds(1.0);
    auto* two = RowAt<ShopItem>(GunList(), 1);
    auto* three = RowAt<ShopItem>(GunList(), 2);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(three, nullptr);
    const glm::vec2 first = PointOf(three->BuyButton->gameObject());
    const glm::vec2 second = PointOf(two->BuyButton->gameObject());
    world->host().Tap(first);
    world->RunFrames(9);  // 0.15 s
    world->host().Tap(second);
    world->RunFrames(30);
    ASSERT_EQ(bought.calls.size(), 4u);
    EXPECT_EQ(engine::ArgUInt(bought.calls[2], 0), 3u);
    EXPECT_EQ(engine::ArgUInt(bought.calls[3], 0), 2u);
}

TEST_F(DoubleClick, OnATimedPropBuysItOnce)
{
    ASSERT_NE(Open<TimePropWin>("TimePropWin", {.diamonds = 100}), nullptr);
    engine::LoopScrollRect* list = ListOf<TimePropWin>(&TimePropBhvr::TimePropScroll);
    ASSERT_TRUE(world->RunUntil([&] { return list && !list->visibleCells().empty(); }, 240, "the props listed"));
    auto* prop = RowAt<TimePropItemView>(list, 0);
    ASSERT_NE(prop, nullptr);
    const uint64_t price = static_cast<uint64_t>(prop->mData.diamond);
    gametest::DoubleTapAt(*world, PointOf(prop->BuyButton->gameObject()), 0.15);
    EXPECT_EQ(Base().RealDiamond(), 100u - price);
}

}  // namespace
