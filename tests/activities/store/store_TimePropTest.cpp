// The timed props in the booted game (best gun 10, bag [10, 10, 8] earning 1,152 gold a second):
// what each prop is worth, with guns and with boxes only, the diamond price and its refusal, a
// rate that changes while the window is open, and the pending grant of the common reward pop-up
// (taken, closed by a hide-all, or the game paused while it is open: granted once, saved).

#include "tests/activities/store/store_Fixture.h"

#include "framework/services/EventName.h"
#include "framework/ui/UITools.h"
#include "tests/support/EventRecorder.h"

#include <optional>

namespace {

using namespace storetest;
using engine::Decimal;

class TimePropTest : public StoreWorld {
protected:
    TimePropWin* OpenProps() { return Open<TimePropWin>("TimePropWin"); }
    TimePropWin* OpenProps(const Seed& seed) { return Open<TimePropWin>("TimePropWin", seed); }
    engine::LoopScrollRect* List() { return ListOf<TimePropWin>(&TimePropBhvr::TimePropScroll); }
    TimePropItemView* Prop(int id) { return RowAt<TimePropItemView>(List(), id - 1); }
    CommonRewardWin* Reward() { return Win<CommonRewardWin>(); }

    /// Opens the props with prop 1's price, 20 diamonds, buys it and runs until the reward pop-up
    /// shows it.
    void BuyFirst()
    {
        ASSERT_NE(OpenProps({.diamonds = 20}), nullptr);
        ASSERT_TRUE(TapObject(Prop(1)->BuyButton->gameObject(), 10));
        ASSERT_TRUE(world->RunUntil([this] { return Reward()->IsActive(); }, 300, "the reward pop-up"));
        EXPECT_EQ(Base().RealDiamond(), 0u);
        ASSERT_TRUE(Reward()->HasPendingGrant());
        EXPECT_EQ(Reward()->Counts(), (std::vector<Decimal>{Decimal(691200)}));
    }
    /// Taps the reward pop-up's get button; what the frame in which the pending grant went out
    /// added beyond the guns' own output ticks.
    std::optional<Decimal> TakeReward()
    {
        gametest::EventRecorder outputs(EventName::EVENT_ROLE_OUTPUT);
        std::optional<Decimal> delta;
        Decimal lastGold = Base().RealGold();
        size_t lastTicks = 0;
        world->SetAfterFrame([&] {
            if (!delta && !Reward()->HasPendingGrant()) {
                Decimal ticks;
                for (size_t i = lastTicks; i < outputs.calls.size(); ++i) ticks += engine::ArgDecimal(outputs.calls[i], 1);
                delta = Base().RealGold() - lastGold - ticks;
            }
            lastGold = Base().RealGold();
            lastTicks = outputs.calls.size();
        });
        EXPECT_TRUE(world->Tap("CommonReward/Panel/GetButton"));
        world->SetAfterFrame({});
        return delta;
    }
};

TEST_F(TimePropTest, EachPropIsWorthItsTimeOfTheGunsOutput)
{
    const Seed seed{.diamonds = 20};
    ASSERT_NE(OpenProps(seed), nullptr);
    EXPECT_EQ(List()->totalCount(), 4);
    const std::vector<std::pair<std::string, std::string>> worth = {
        {"691.2K", "20"}, {"2M", "50"}, {"4.1M", "90"}, {"16.5M", "300"}};
    for (int id = 1; id <= 4; ++id) {
        TimePropItemView* row = Prop(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->RewardText->text(), worth[id - 1].first) << id;
        EXPECT_EQ(row->BuyPriceText->text(), worth[id - 1].second) << id;
    }
    EXPECT_EQ(Prop(1)->TitleText->text(), "小袋金币");
    Win<TimePropWin>()->Hide();
    world->RunFrames(40);
    EXPECT_EQ(List() ? List()->totalCount() : 0, 0);

    // Boxes only: the best gun's rate (512 a second).
    Seed boxes = seed;
    boxes.bag = {};
    Apply(boxes);
    Mix().GetBagByIndex(0)->ToActiving(10, BagGunBoxType::Shop);
    ASSERT_NE(OpenProps(), nullptr);
    const std::vector<std::string> fromBoxes = {"307.2K", "921.6K", "1.8M", "7.3M"};
    for (int id = 1; id <= 4; ++id) EXPECT_EQ(Prop(id)->RewardText->text(), fromBoxes[id - 1]) << id;
}

TEST_F(TimePropTest, TheExactPriceBuysTheGoldOnceItIsTaken)
{
    ASSERT_NO_FATAL_FAILURE(BuyFirst());
    world->RunFrames(30);
    EXPECT_TRUE(Reward()->HasPendingGrant());  // nothing before the player takes it
    EXPECT_EQ(TakeReward(), Decimal(691200));
    EXPECT_FALSE(Reward()->IsActive());
}

TEST_F(TimePropTest, TooFewDiamondsBuyNothing)
{
    ASSERT_NE(OpenProps({.diamonds = 19}), nullptr);
    ASSERT_TRUE(TapObject(Prop(1)->BuyButton->gameObject(), 10));
    EXPECT_EQ(Toast(), "钻石不足");
    EXPECT_EQ(Base().RealDiamond(), 19u);
    EXPECT_FALSE(Reward()->IsActive());
}

TEST_F(TimePropTest, APurchaseUsesTheRateAtTheMomentOfBuying)
{
    ASSERT_NE(OpenProps({.gold = 70000, .diamonds = 20}), nullptr);
    EXPECT_EQ(Prop(1)->RewardText->text(), "691.2K");
    // The output privilege's first tier (5 %) bought while the window is open: 1,209 a second.
    Base().CostGold(Decimal(67200));
    Privilege().BuyPrivilege(101);
    EXPECT_EQ(Prop(1)->RewardText->text(), "691.2K");  // shown when the row was filled
    ASSERT_TRUE(TapObject(Prop(1)->BuyButton->gameObject(), 10));
    ASSERT_TRUE(world->RunUntil([this] { return Reward()->IsActive(); }, 300, "the reward pop-up"));
    EXPECT_EQ(Reward()->Counts(), (std::vector<Decimal>{Decimal(725400)}));
}

TEST_F(TimePropTest, AHideAllOrAPauseStillGrantsThePaidGoldOnceAndSavesIt)
{
    for (const bool pause : {false, true}) {
        SCOPED_TRACE(pause ? "paused while open" : "closed by a hide-all");
        ASSERT_NO_FATAL_FAILURE(BuyFirst());
        const Decimal before = Base().RealGold();
        if (pause) {
            world->host().Pause();
            // Granted before the save the pause makes: the saved record holds it.
            EXPECT_FALSE(Reward()->HasPendingGrant());
            EXPECT_EQ(Base().RealGold() - before, Decimal(691200));
            EXPECT_EQ(Rec().GoldStr, Base().RealGold().ToString());
            world->host().Resume();
            world->RunFrames(2);
            // The pop-up still shows; taking it now grants nothing more.
            EXPECT_EQ(TakeReward().value_or(Decimal(-1)), Decimal(0));
        } else {
            PanelManager::Instance()->HideAll();
            EXPECT_FALSE(Reward()->IsActive());
            EXPECT_FALSE(Reward()->HasPendingGrant());
            EXPECT_EQ(Base().RealGold() - before, Decimal(691200));
        }
        world->RunFrames(30);
    }
}

TEST_F(TimePropTest, ASecondRewardWhileOneIsPendingGrantsTheFirstInstead)
{
    ASSERT_NO_FATAL_FAILURE(BuyFirst());
    const Decimal before = Base().RealGold();
    bool secondTaken = false;
    // Another feature shows its own reward over the pending one: the paid gold goes out first.
    UITools::ShowCommonReward({AppConst::DiamondId}, {Decimal(5)}, [&] { secondTaken = true; });
    EXPECT_FALSE(Reward()->HasPendingGrant());
    EXPECT_EQ(Base().RealGold() - before, Decimal(691200));
    world->RunFrames(2);
    EXPECT_EQ(Reward()->Ids(), (std::vector<uint32_t>{AppConst::DiamondId}));
    ASSERT_TRUE(world->Tap("CommonReward/Panel/GetButton"));
    EXPECT_TRUE(secondTaken);
}

}  // namespace
