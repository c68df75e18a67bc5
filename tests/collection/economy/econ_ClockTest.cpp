// The time away measured by the hall against a clock the player moves: setting the phone's clock
// back and forward around a short pause, or crossing time zones during one, pays only the real
// absence (on UTC, from a last-active stamp that never moves back).

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <vector>

#include "collection/HallHooks.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/platform/HeadlessHost.h"

namespace {

using engine::Decimal;

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTwoHours = 2 * 3600 * kTicksPerSecond;

struct Offer {
    Decimal reward;
    Decimal seconds;
};

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mWorld = std::make_unique<gametest::GameWorld>(gametest::WithoutPeer());
        ASSERT_TRUE(mWorld->BootToHall());
        mWorld->FinishFirstRunGuide();
        ASSERT_TRUE(mWorld->RunSeconds(10.0));
        // What the hall offers on each resume, on to the real pop-up (which pays itself).
        auto original = HallHooks::Table().offlineWin;
        HallHooks::Table().offlineWin = [this, original](const Decimal& reward, const Decimal& seconds) {
            mOffers.push_back({reward, seconds});
            if (original) original(reward, seconds);
        };
    }
    void TearDown() override { mWorld.reset(); }

    engine::HeadlessHost& Host() { return mWorld->host(); }
    Decimal Gold() { return GameDB::Instance().PlayerBaseProxy->RealGold(); }

    std::unique_ptr<gametest::GameWorld> mWorld;
    std::vector<Offer> mOffers;
};

TEST_F(ClockTest, FiveClockSetBacksAroundShortPausesPayOnlyThePauses)
{
    const Decimal before = Gold();
    for (int cycle = 0; cycle < 5; ++cycle) {
        SCOPED_TRACE(cycle);
        Host().SetUtcNowTicks(Host().utcNowTicks() - kTwoHours);
        ASSERT_TRUE(mWorld->RunSeconds(1.0));
        Host().Pause();
        Host().AdvanceClock(61.0);
        Host().SetUtcNowTicks(Host().utcNowTicks() + kTwoHours);
        Host().Resume();
        ASSERT_TRUE(mWorld->RunSeconds(3.0));
    }
    ASSERT_EQ(mOffers.size(), 5u);
    Decimal paid;
    for (const Offer& offer : mOffers) {
        // The pause, the second played on the clock set back and at most one stamp period (5 s) of
        // play before it: never the two hours.
        EXPECT_GE(offer.seconds.ToDouble(), 61.0);
        EXPECT_LE(offer.seconds.ToDouble(), 67.0);
        paid += offer.reward;
    }
    std::printf("five cycles offered %s s in all, %s gold; gold went from %s to %s\n",
                (mOffers[0].seconds + mOffers[1].seconds + mOffers[2].seconds + mOffers[3].seconds + mOffers[4].seconds)
                    .ToString()
                    .c_str(),
                paid.ToString().c_str(), before.ToString().c_str(), Gold().ToString().c_str());
}

TEST_F(ClockTest, ATimeZoneChangeDuringAPauseIsNoAbsence)
{
    Host().Pause();
    Host().AdvanceClock(61.0);
    Host().SetLocalOffsetMinutes(480 + 9 * 60);
    Host().Resume();
    ASSERT_TRUE(mWorld->RunSeconds(3.0));
    ASSERT_EQ(mOffers.size(), 1u);
    EXPECT_EQ(mOffers[0].seconds.ToString(), "61");
}

}  // namespace
