// The speed-up stock: portions of 150 s up to 1500 s, the overflow the pop-up warns about, the
// begin and time events, the countdown, and portions granted as items.

#include "econ_SupplyFixture.h"

namespace {

using econ_test::SupplyTest;
using engine::Decimal;

// Sets the speed-up stock through the player record or adds portions to it, then checks the
// seconds left, the recorded events and the slots' output interval. Nothing leaves the stock until
// simulated time is run.
class SpeedUpTest : public SupplyTest {};

TEST_F(SpeedUpTest, PortionsAddUpToTheCapAndTheOverflowIsReported)
{
    // One portion on top of 1400 makes 1550, so 50 is reported as overflow and the stock stops at
    // 1500. Zero portions leave the stock as it is.
    struct Case {
        double before;
        int32_t portions;
        double overflow, after;
    };
    const Case cases[] = {
        {0, 1, 0, 150}, {1400, 1, 50, 1500}, {1500, 1, 150, 1500}, {100, 3, 0, 550}, {1000, 10, 1000, 1500}, {20, 0, 0, 20},
    };
    PlayerSimpleData& rec = StartPlayer();
    for (const Case& c : cases) {
        rec.SpeedUpRemainingSecond = c.before;
        // Asked before the push, because the answer depends on the stock at that moment.
        EXPECT_DOUBLE_EQ(SpeedUp().PushWillOverflow(c.portions), c.overflow) << c.before << " + " << c.portions;
        SpeedUp().HandlePushTime(c.portions, true, false);
        EXPECT_DOUBLE_EQ(SpeedUp().RemainingSecond(), c.after) << c.before << " + " << c.portions;
    }
}

TEST_F(SpeedUpTest, TheFirstPortionBeginsTheSpeedUpAndEveryAdditionTellsTheTime)
{
    StartPlayer();
    auto& order = Record({EventName::EVENT_SPEED_UP_BEGIN, EventName::EVENT_SPEED_UP_TIME, EventName::EVENT_SPEED_UP_END});
    SpeedUp().HandlePushTime(1, false, false);
    // The begin event carries no argument, so Record stores its bare name; the trailing s belongs
    // to that name's own text.
    EXPECT_EQ(order, (std::vector<std::string>{"EVENT_SPEED_UP_BEGINs", "EVENT_SPEED_UP_TIME 150"}));
    EXPECT_TRUE(SpeedUp().IsInSpeedUp(0));
    SpeedUp().HandlePushTime(1, true, false);
    EXPECT_EQ(order.back(), "EVENT_SPEED_UP_TIME 300");
    EXPECT_EQ(order.size(), 3u);  // no second begin
}

TEST_F(SpeedUpTest, TheCountdownEndsAtZeroAndThenStaysQuiet)
{
    PlayerSimpleData& rec = StartPlayer();
    SpeedUp().HandlePushTime(1, false, true);
    // Three whole seconds are counted off, 150 - 3 = 147; the extra 0.05 s carries the clock past
    // the third tick.
    RunSeconds(3.05);
    EXPECT_DOUBLE_EQ(SpeedUp().RemainingSecond(), 147.0);
    rec.SpeedUpRemainingSecond = 1.0;
    auto& order = Record({EventName::EVENT_SPEED_UP_TIME, EventName::EVENT_SPEED_UP_END});
    RunSeconds(1.0);
    // The end is raised before the last time event, so a listener hears the end first and the 0
    // after it.
    EXPECT_EQ(order, (std::vector<std::string>{"EVENT_SPEED_UP_END", "EVENT_SPEED_UP_TIME 0"}));
    RunSeconds(3.0);
    EXPECT_EQ(order.size(), 2u);
    EXPECT_FALSE(SpeedUp().IsInSpeedUp(0));
}

TEST_F(SpeedUpTest, ASpeedUpItemCountsPortionsAndTheSlotsSpeedUp)
{
    PlayerSimpleData& rec = StartPlayer([](PlayerSimpleData& r) { r.BagItemsStr = BagText({2}, 4, 1.0); });
    // Item 100005 of the test table is a speed-up item whose time is 3 portions.
    rec.SpeedUpRemainingSecond = 0;
    EXPECT_EQ(LogicUtil::AddItem(player_test::ItemIdOf(static_cast<int>(ItemType::SpeedUp)), Decimal(1), false, glm::vec3(0),
                                 false),
              ItemType::SpeedUp);
    // One item of three portions: 3 x 150 = 450 s.
    EXPECT_DOUBLE_EQ(SpeedUp().RemainingSecond(), 450.0);
    EXPECT_FLOAT_EQ(Mix().GetBagByIndex(0)->CurrentOutputInteval(), 2.5f);  // the slots heard the begin
}

}  // namespace
