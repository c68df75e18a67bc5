// Output ticks of the slots and the offline income: the rhythm with and without the speed-up,
// boxes, the average rates, the time away at start-up and at resume, and stage gold.

#include "econ_BagFixture.h"

#include "collection/pendant/PlayerPendantProxy.h"

#include "battle/modes/PlayerBattleProxy.h"
#include "data/player/SupplySource.h"

namespace {

using econ_test::EconTest;
using econ_test::TestOutput;
using engine::Decimal;

// Checks gun income from two sides: the ticks that slots raise as EVENT_ROLE_OUTPUT while time
// runs, and the gold worked out for time away. The tests on player data write a saved record
// through StartPlayer, let the proxies load it, then advance time with RunSeconds and compare
// events, average rates or gold. In the expected values a plain gun yields 10 gold per level every
// 5 seconds, so level 3 means 30 per tick and 6 per second. Time away is measured from
// PrevActiveTime, so tests backdate that stamp or refresh it before a pause. The stage gold test
// stands apart and needs no player.
class IncomeTest : public EconTest {
protected:
    /// Captures what would open the offline pop-up.
    void CaptureOffline()
    {
        // The hook only records the offer and adds no gold, so tests that install it can tell a
        // pop-up from a direct payment. It captures this, so it must not be called once the
        // fixture is gone.
        HallHooks::Table().offlineWin = [this](const Decimal& reward, const Decimal& seconds) {
            mOffers.push_back({reward, seconds});
        };
    }
    // Offers in call order, each with the gold first and the seconds second.
    std::vector<std::pair<Decimal, Decimal>> mOffers;
};

TEST_F(IncomeTest, EachPlainGunTicksEveryFiveSecondsWithItsOutput)
{
    StartPlayer([](PlayerSimpleData& r) { r.BagItemsStr = BagText({2, 0, 5}, 4, 1.0); });
    // 20 + 50 gold per 5 s.
    EXPECT_EQ(Mix().GetAverageOutputWithPrivilege(), Decimal(14));
    EXPECT_EQ(Mix().GetAverageOutputWithTotalUp(), Decimal(14));
    auto& outputs = Listen(EventName::EVENT_ROLE_OUTPUT);
    // The run ends between two ticks to keep the count clear of rounding: ticks fall at 1, 6, ...
    // 56 s, which makes 12, and the next would come at 61 s, after the 60.5 s run.
    RunSeconds(1.0 + 59.5);  // first ticks 1 s in (restore timing), then every 5 s
    // Event argument 0 is the slot index and argument 1 the gold, so grouping by slot keeps random
    // drops in other slots out of the comparison.
    std::map<uint32_t, std::vector<Decimal>> bySlot;
    for (const auto& args : outputs.calls) bySlot[engine::ArgUInt(args, 0)].push_back(engine::ArgDecimal(args, 1));
    // (Slots 1 and 3 may take random drops meanwhile.)
    EXPECT_EQ(bySlot[0], std::vector<Decimal>(12, TestOutput(2)));
    EXPECT_EQ(bySlot[2], std::vector<Decimal>(12, TestOutput(5)));
}

// An interval is chosen when a tick starts, so a change of the speed-up reaches a slot only with
// its next tick. The ticks here fall at 4.0, 6.5, 9.0 and 14.0 s.
TEST_F(IncomeTest, SpeedUpHalvesTheTickOnlyWhileMoreThanTwoAndAHalfSecondsRemain)
{
    double remaining = 0.0;
    StartPlayer([](PlayerSimpleData& r) { r.BagItemsStr = BagText({3}, 4, 4.0); });
    // The lambda reads the local variable by reference, so the test sets the remaining time by
    // hand and it does not run down while RunSeconds advances.
    PlayerMixProxy::Seams().isInSpeedUp = [&remaining](double offset) { return remaining > offset; };
    BagItem* slot = Mix().GetBagByIndex(0);
    auto& outputs = Listen(EventName::EVENT_ROLE_OUTPUT);

    remaining = 10.0;
    EventManger::Instance().Trigger(EventName::EVENT_SPEED_UP_BEGIN);
    EXPECT_FLOAT_EQ(slot->CurrentOutputInteval(), 2.5f);
    EXPECT_NEAR(slot->TickTimeRemaining(), 4.0f, 0.02f);  // the pending tick keeps its length
    RunSeconds(4.1);
    ASSERT_EQ(outputs.Count(), 1u);
    EXPECT_FLOAT_EQ(slot->CurrentOutputInteval(), 2.5f);
    RunSeconds(2.5);
    EXPECT_EQ(outputs.Count(), 2u);

    // The tick pending since 6.5 s keeps its 2.5 s and fires at 9.0 s; the one started there takes
    // 5 s and fires at 14.0 s. The checks at about 13.9 and 14.3 s bracket it.
    remaining = 2.0;  // not above 2.5: back to 5 s with the next tick
    RunSeconds(2.5);
    EXPECT_EQ(outputs.Count(), 3u);
    EXPECT_FLOAT_EQ(slot->CurrentOutputInteval(), 5.0f);
    RunSeconds(4.8);
    EXPECT_EQ(outputs.Count(), 3u);
    RunSeconds(0.4);
    EXPECT_EQ(outputs.Count(), 4u);
    // The speed-up never counts for the rates.
    EXPECT_EQ(Mix().GetAverageOutputWithPrivilege(), Decimal(6));
}

// Separates the two values of a closed box: its base output is already that of the gun inside,
// while its effective output, its ticks and its share of the average stay zero until it opens.
TEST_F(IncomeTest, AClosedBoxProducesNothingAndOneRestartedByThePayOutTicksZero)
{
    StartPlayer([](PlayerSimpleData& r) { r.BagItemsStr = BagText({1}, 3, 1.0); });
    Mix().PushGunBySupply(6, BagGunBoxType::KongTou);
    // The box may land in either of the two empty slots, so the test looks up which one is still
    // closed instead of assuming an index.
    const uint32_t boxIndex = Mix().GetBagByIndex(1)->IsInActiving() ? 1u : 2u;
    EXPECT_EQ(Mix().GetBagByIndex(static_cast<int>(boxIndex))->GetOutputValueWithTotalUp(), Decimal::Zero);
    EXPECT_EQ(Mix().GetBagByIndex(static_cast<int>(boxIndex))->GetBaseOutputValue(), TestOutput(6));
    EXPECT_EQ(Mix().GetAverageOutputWithPrivilege(), Decimal(2));  // the box is not counted

    auto& outputs = Listen(EventName::EVENT_ROLE_OUTPUT);
    Mix().GetOffline();  // restarts every slot, the box too
    RunSeconds(2.0);
    std::vector<Decimal> boxValues;
    for (const auto& args : outputs.calls) {
        if (engine::ArgUInt(args, 0) == boxIndex) boxValues.push_back(engine::ArgDecimal(args, 1));
    }
    // Without this check the loop below would pass even if the box had never ticked.
    ASSERT_FALSE(boxValues.empty());
    for (const Decimal& v : boxValues) EXPECT_EQ(v, Decimal::Zero);
    RunSeconds(1.5);  // opened: a full interval, then its output
    EXPECT_FALSE(Mix().GetBagByIndex(static_cast<int>(boxIndex))->IsInActiving());
    // Drops the zero ticks raised while the box was closed, so that the loop below sees the opened
    // gun alone.
    outputs.calls.clear();
    RunSeconds(5.1);
    bool sawGun = false;
    for (const auto& args : outputs.calls) {
        if (engine::ArgUInt(args, 0) == boxIndex) {
            EXPECT_EQ(engine::ArgDecimal(args, 1), TestOutput(6));
            sawGun = true;
        }
    }
    EXPECT_TRUE(sawGun);
}

// The bonus belongs to the equipped level, not to one slot: both level 4 guns rise from 40 to 48
// (two pieces of 10 % add up to 20 %), while the level 2 gun stays at 20. The rate is a whole
// number: 116 / 5 = 23.2 is expected as 23.
TEST_F(IncomeTest, TheEquippedLevelGetsTheAttachmentBonusInEverySlot)
{
    StartPlayer([](PlayerSimpleData& r) {
        r.BagItemsStr = BagText({4, 4, 2}, 4);
        r.CurEquipId = 4;
        r.EquipPendantIdList = "0|300002|300003|0|0|0";  // two pieces of +10 %
        r.TotalPendantIdList = "300002_1|300003_1";
    });
    EXPECT_EQ(Mix().GetBagByIndex(0)->GetBaseOutputValue(), Decimal(48));
    EXPECT_EQ(Mix().GetBagByIndex(1)->GetBaseOutputValue(), Decimal(48));
    EXPECT_EQ(Mix().GetBagByIndex(2)->GetBaseOutputValue(), Decimal(20));
    EXPECT_EQ(Mix().GetAverageOutputWithPrivilege(), Decimal(23));  // (48 + 48 + 20) / 5
    EXPECT_EQ(Mix().GetEmptyBagAverageOutput(), Decimal(2));        // best gun 1 alone, no bonus
}

// Time and gold are still reported when no offer is made: 200 s away gives 4400 gold but no reward
// flag. The active loop runs from the start only when nothing is offered, because its stamps would
// overwrite the time the offer is based on.
TEST_F(IncomeTest, OfflineTimeIsCappedAtTwoHoursAndShortAbsencesPayNothingAtStart)
{
    struct Case {
        double away;
        bool offered;
        int seconds;
    };
    const Case cases[] = {{6 * 3600.0, true, 7200},
                          {200.0, false, 200},
                          {301.0, true, 301},
                          // a clock set back: never a negative time or gold
                          {-50.0, false, 0},
                          {-86400.0, false, 0}};
    for (const Case& c : cases) {
        StartPlayer([&](PlayerSimpleData& r) {
            r.BagItemsStr = BagText({3, 3, 5}, 4);
            // Backdates the stamp on the same clock the proxy uses; a negative value puts it in
            // the future, as after the clock was set back.
            r.PrevActiveTime = PlayerMixProxy::ActiveClockNow() - c.away;
        });
        EXPECT_EQ(Mix().IsHaveOfflineReward(), c.offered) << c.away;
        EXPECT_EQ(Mix().GetOfflineTime(), Decimal(c.seconds)) << c.away;
        EXPECT_EQ(Mix().IsActiveLoopRunning(), !c.offered) << c.away;
        EXPECT_EQ(Mix().GetOfflineRewardValue(), Decimal(22 * c.seconds)) << c.away;  // 110 / 5
        GameDB::Instance().Uninit();
    }
    // A new player never gets one.
    StartPlayer([](PlayerSimpleData& r) { r.PrevActiveTime = 0.0; });
    EXPECT_FALSE(Mix().IsHaveOfflineReward());
}

// Three rates must stay apart. The boost lifts the level 3 gun from 30 to 150 per tick, five
// times, and the boosted average to 110 per second, but the offline gold uses the privilege rate
// of 22 per second.
TEST_F(IncomeTest, TheOutputBoostCountsForTicksButNotForOfflineGold)
{
    StartPlayer([](PlayerSimpleData& r) {
        r.BagItemsStr = BagText({3, 3, 5}, 4);
        r.PrevActiveTime = PlayerMixProxy::ActiveClockNow() - 6 * 3600.0;
    });
    SupplySource* supply = SupplySource::Current();
    ASSERT_NE(supply, nullptr);
    supply->SupplyOutput();
    ASSERT_TRUE(supply->IsInSupplyOutput(0.0));
    EXPECT_EQ(Mix().GetBagByIndex(0)->GetOutputValueWithTotalUp(), Decimal(150));
    EXPECT_EQ(Mix().GetAverageOutputWithTotalUp(), Decimal(110));
    EXPECT_EQ(Mix().GetAverageOutputWithPrivilege(), Decimal(22));
    EXPECT_EQ(Mix().GetOfflineRewardValue(), Decimal(22 * 7200));
}

// Follows an offer from start-up to payment. The stamp must stay frozen until the gold is paid,
// and the loop must then move it on, or the same absence could be paid again.
TEST_F(IncomeTest, ThePayOutStartsTheStampLoopAndUploadsTheBag)
{
    PlayerSimpleData& rec = StartPlayer([](PlayerSimpleData& r) {
        r.BagItemsStr = BagText({3}, 4);
        r.PrevActiveTime = PlayerMixProxy::ActiveClockNow() - 3 * 3600.0;
    });
    ASSERT_FALSE(Mix().IsActiveLoopRunning());
    EventManger::Instance().Trigger(EventName::EVENT_GAME_ENTER_HALL);
    const double left = rec.PrevActiveTime;
    RunSeconds(6.0);
    EXPECT_EQ(rec.PrevActiveTime, left);  // kept for the pop-up until it pays

    const Decimal before = Base().RealGold();
    HallHooks::ShowOffline(Mix().GetOfflineRewardValue(), Mix().GetOfflineTime());  // no pop-up yet: paid at once
    // The 3 hours away are capped at 7200 s, and one level 3 gun gives 6 gold per second, so 43200
    // gold is added.
    EXPECT_EQ(Base().RealGold(), before + Decimal(6 * 7200));
    EXPECT_TRUE(Mix().IsActiveLoopRunning());
    RunSeconds(5.1);
    // The tolerance equals the whole run, since the last stamp may lie anywhere within it; the old
    // stamp was 3 hours back and would fail.
    EXPECT_NEAR(rec.PrevActiveTime, PlayerMixProxy::ActiveClockNow(), 5.1);
    EXPECT_FALSE(Mix().IsHaveOfflineReward());
}

// Goes through the resume cases in one session: 90 s is offered, 30 s is not, 120 s in battle is
// paid directly, and 600 s during the guide gives no offer. The offer count stays at 1 after the
// first pause, which shows that no later case opens a window.
TEST_F(IncomeTest, ResumePaysTheTimeAwayFromAMinuteOnAndDirectlyInBattle)
{
    PlayerSimpleData& rec = StartPlayer([](PlayerSimpleData& r) { r.BagItemsStr = BagText({5, 5}, 4); });
    PlayerMixProxy::Seams().isGuideDue = [] { return false; };
    CaptureOffline();
    EventManger::Instance().Trigger(EventName::EVENT_GAME_ENTER_HALL);
    RunSeconds(0.5);

    // Each pause needs a fresh stamp first, because the time away is counted from it; with an
    // older stamp the exact second and gold checks would fail.
    Mix().OnRefreshActiveData();  // the start-up component stamps before it saves at pause
    mHost->PauseFor(90.0);
    RunSeconds(0.1);
    ASSERT_EQ(mOffers.size(), 1u);
    EXPECT_EQ(mOffers[0].second, Decimal(90));
    EXPECT_EQ(mOffers[0].first, Decimal(20 * 90));  // 100 gold per 5 s

    Mix().OnRefreshActiveData();
    mHost->PauseFor(30.0);
    RunSeconds(0.1);
    EXPECT_EQ(mOffers.size(), 1u);

    // In a battle the gold is paid without a window.
    GameDB::Instance().PlayerBattleProxy->SetBattleState(true);
    const Decimal before = Base().RealGold();
    Mix().OnRefreshActiveData();
    mHost->PauseFor(120.0);
    RunSeconds(0.1);
    EXPECT_EQ(mOffers.size(), 1u);
    EXPECT_EQ(Base().RealGold(), before + Decimal(20 * 120));
    EXPECT_TRUE(Mix().IsActiveLoopRunning());

    // Nothing while the first-run guide runs.
    GameDB::Instance().PlayerBattleProxy->SetBattleState(false);
    rec.GuideStep = 3;
    Mix().OnRefreshActiveData();
    mHost->PauseFor(600.0);
    RunSeconds(0.1);
    EXPECT_EQ(mOffers.size(), 1u);
}

// Both proxy checks answer whether the list is empty, so the expected flags are negated. An owned
// entry is id_count and needs a count above zero, and 00 is zero too.
TEST_F(IncomeTest, TheAttachmentGuideSeesOwnedAndEquippedPieces)
{
    struct Case {
        const char* equip;
        const char* total;
        bool owned;
        bool equipped;
    };
    const Case cases[] = {
        {"", "", false, false},
        {"0|0|0|0|0|0", "300001_0|300002_00", false, false},
        {"", "300001_0|300002_2", true, false},
        {"300001|0|0|0|0|0", "300001_1", true, true},
        {"399991|0|0|0|0|0", "399991_4", false, false},  // an id this build lacks counts nowhere
    };
    for (const Case& c : cases) {
        StartPlayer([&](PlayerSimpleData& r) {
            r.EquipPendantIdList = c.equip;
            r.TotalPendantIdList = c.total;
        });
        PlayerPendantProxy& pendants = *GameDB::Instance().PlayerPendantProxy;
        EXPECT_EQ(pendants.CheckTotalPendantListIsEmpty(), !c.owned) << c.total;
        EXPECT_EQ(pendants.CheckEquipPendantListIsEmpty(), !c.equipped) << c.equip;
        GameDB::Instance().Uninit();
    }
    StartPlayer();
    // Adding a piece must change the answer in the running session, without loading the record
    // again.
    GameDB::Instance().PlayerPendantProxy->AddPendant(300003, 1);
    EXPECT_FALSE(GameDB::Instance().PlayerPendantProxy->CheckTotalPendantListIsEmpty());
}

// The gold is 100 times the fourth power of the stage: stage 5 gives 100 x 625 = 62500. Stage
// 6000000 would give about 1.3 x 10^29, beyond the largest Decimal, so the result stops at that
// maximum.
TEST(StageGoldTest, FollowsTheFourthPowerOfTheStageAndSaturates)
{
    const std::pair<int, const char*> cases[] = {{1, "100"},
                                                 {2, "1600"},
                                                 {5, "62500"},
                                                 {10, "1000000"},
                                                 {37, "187416100"},
                                                 {100, "10000000000"},
                                                 {6000000, "79228162514264337593543950335"}};
    for (auto [stage, gold] : cases) {
        EXPECT_EQ(PlayerBattleProxy::StageSuccessGold(stage).ToString(), gold) << stage;
    }
}

}  // namespace
