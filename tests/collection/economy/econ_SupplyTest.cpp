// The supply offers: the cycle of waits and flights, the weighted kind roll, the super-gun unlock,
// gun batches into a nearly full bag, the output and auto-merge boosts, the random drop and the
// levels of dropped guns.

#include "econ_SupplyFixture.h"

#include <fstream>

#include "battle/modes/PlayerBattleProxy.h"
#include "engine/core/RandomSource.h"
#include "tests/support/BuildPaths.h"

namespace {

using econ_test::FixedRandom;
using econ_test::SupplyTest;
using engine::Decimal;

// Walks one full cycle on the clock: shown at 300 s, hidden at 330 s, shown again at 630 s. The
// second wait is counted from the end of the flight, not from the moment the offer appeared.
TEST_F(SupplyTest, AnOfferComesAfterFiveMinutesFliesThirtySecondsAndTheNextWaitStarts)
{
    StartPlayer();
    auto& order = Record({EventName::EVENT_SUPPLY_SHOW, EventName::EVENT_SUPPLY_HIDE});
    RunSeconds(299.9);
    EXPECT_TRUE(order.empty());
    RunSeconds(0.2);
    EXPECT_EQ(order, (std::vector<std::string>{"EVENT_SUPPLY_SHOW"}));
    EXPECT_TRUE(Supply().IsCanShowSupply());
    EXPECT_EQ(Supply().CurType(), KongTouSupplyType::Gun);
    // The clock stands at 329.9 s here, just inside the flight; the next 0.3 s crosses its end at
    // 330 s.
    RunSeconds(29.8);
    EXPECT_TRUE(Supply().IsCanShowSupply());
    RunSeconds(0.3);  // the flight ends untouched
    EXPECT_EQ(order.back(), "EVENT_SUPPLY_HIDE");
    EXPECT_FALSE(Supply().IsCanShowSupply());
    RunSeconds(299.0);
    EXPECT_EQ(order.size(), 2u);
    // From 629.2 s to 630.7 s, across the 630 s at which the second wait ends.
    RunSeconds(1.5);
    EXPECT_EQ(order.size(), 3u);
    EXPECT_TRUE(Supply().IsCanShowSupply());
}

TEST_F(SupplyTest, ATappedBoxWaitsForThePopUpAndTakingTheSupplyRestartsTheWaitThen)
{
    StartPlayer();
    auto& order = Record({EventName::EVENT_SUPPLY_SHOW, EventName::EVENT_SUPPLY_HIDE});
    RunSeconds(305.0);
    Supply().DisapperByTouch();
    EXPECT_EQ(order, (std::vector<std::string>{"EVENT_SUPPLY_SHOW", "EVENT_SUPPLY_HIDE"}));
    EXPECT_FALSE(Supply().IsCanShowSupply());
    // A tap leaves no timer at all, neither the flight's nor a new wait. Only taking or declining
    // the supply starts the cycle again, which is why 600 s pass without an offer.
    EXPECT_EQ(Supply().KongTouTimer(), nullptr);
    RunSeconds(600.0);  // the pop-up stays open: no new offer
    EXPECT_EQ(order.size(), 2u);

    Supply().BuySupply();  // taken for diamonds or a video
    // The 300 s are counted from BuySupply, so the long time the pop-up stood open shortens
    // nothing: no offer after 299.8 s, one after 300.1 s.
    RunSeconds(299.8);
    EXPECT_EQ(order.size(), 2u);
    RunSeconds(0.3);
    EXPECT_EQ(order.size(), 3u);
}

// A decline has two effects: it adds to the day's count of refused gun offers and it starts a
// fresh 300 s wait. The second half shows that other kinds do only the latter.
TEST_F(SupplyTest, ClosingThePopUpUnfilledCountsADeclinedGunOfferAndRestartsTheWait)
{
    StartPlayer();
    RunSeconds(300.1);
    Supply().DisapperByTouch();
    Supply().ShowSupplyWin(false);  // no supply window yet: it closes as a decline
    EXPECT_EQ(Supply().GetPlayerDontGetGunSupplyCount(), 1);
    ASSERT_NE(Supply().KongTouTimer(), nullptr);
    EXPECT_NEAR(Supply().KongTouTimer()->GetTimeRemaining(), 300.0f, 0.05f);

    // A declined offer of another kind is not a refusal of guns.
    AppConst::SupplyRandomProbaility = {{KongTouSupplyType::OutputMuliti, 1}};
    // The weights were changed while the wait was already running, and the offer still comes out
    // as the new kind, so the kind is rolled when the wait ends and not when it starts.
    RunSeconds(300.1);
    ASSERT_EQ(Supply().CurType(), KongTouSupplyType::OutputMuliti);
    Supply().DisapperByTouch();
    Supply().ShowSupplyWin(false);
    // Still 1 from the gun offer before; the same closing path leaves the count alone for an
    // output offer.
    EXPECT_EQ(Supply().GetPlayerDontGetGunSupplyCount(), 1);
    EXPECT_NE(HallHooks::FallbackLog().find("SupplyWin"), std::string::npos);
}

// Both timers hang on the guide: at step 3 neither the 25 s drop nor the 300 s offer runs,
// although two slots are free. The finish event starts them, and their times are counted from that
// event.
TEST_F(SupplyTest, NoOfferOrRandomDropBeforeTheFirstRunGuideEnds)
{
    PlayerSimpleData& rec = StartPlayer([](PlayerSimpleData& r) {
        r.GuideStep = 3;
        r.BagItemsStr = BagWithFree(4, 2);
    });
    auto& order = Record({EventName::EVENT_SUPPLY_SHOW});
    // Longer than both the 25 s drop interval and the 300 s wait, so either of them would have
    // shown by now had it been running.
    RunSeconds(320.0);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(Mix().GetBagByIndex(2)->GunId(), 0u);

    // The step is moved on before the event is raised, so a handler that looks at the record
    // already finds the guide finished.
    rec.GuideStep = 4;
    EventManger::Instance().Trigger(EventName::EVENT_INIT_GUIDE_FINISH);
    EventManger::Instance().Trigger(EventName::EVENT_INIT_GUIDE_FINISH);  // a second raise starts nothing twice
    RunSeconds(25.1);
    // Slots 2 and 3 are both free and the drop may land in either.
    EXPECT_TRUE(Mix().GetBagByIndex(2)->IsInActiving() || Mix().GetBagByIndex(3)->IsInActiving());
    // 25.1 + 275 = 300.1 s after the event. Exactly one offer shows that the repeated event did
    // not start a second cycle beside the first.
    RunSeconds(275.0);
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(SupplyTest, TheKindRollFollowsTheWeightsAndSkipsWhatMayNotComeNow)
{
    PlayerSimpleData& rec = StartPlayer();
    AppConst::SupplyRandomProbaility = {{KongTouSupplyType::Gun, 2},
                                        {KongTouSupplyType::OutputMuliti, 0},
                                        {KongTouSupplyType::AutoMix, 1},
                                        {KongTouSupplyType::SuperGun, 1},
                                        {KongTouSupplyType::Mountings, 1}};
    // Counts how often each kind comes up in n rolls; a kind that never came has no entry, which
    // the count() checks below rely on.
    auto roll = [&](int n) {
        std::map<KongTouSupplyType, int> counts;
        for (int i = 0; i < n; ++i) ++counts[Supply().RandomSupplyType()];
        return counts;
    };
    // Locked super guns and a zero weight never come; the rest by weight (2 : 1 : 1).
    auto counts = roll(4000);
    EXPECT_EQ(counts.count(KongTouSupplyType::SuperGun), 0u);
    EXPECT_EQ(counts.count(KongTouSupplyType::OutputMuliti), 0u);
    // With the super gun left out the weights sum to 2 + 1 + 1 = 4, so half of 4000 rolls are
    // guns. The tolerances are more than four standard deviations wide (about 32 and 27), so a
    // correct roll hardly ever fails.
    EXPECT_NEAR(counts[KongTouSupplyType::Gun], 2000, 150);
    EXPECT_NEAR(counts[KongTouSupplyType::AutoMix], 1000, 120);
    EXPECT_NEAR(counts[KongTouSupplyType::Mountings], 1000, 120);

    // While auto-merge runs it is not offered again; once unlocked the super batch takes part.
    rec.SupplyAutoMixSecond = 100;
    // The super gun's weight 1 replaces the weight 1 of auto-merge, so the sum stays 4 and each
    // single weight still expects 1000.
    Supply().SetTriggerSuperGunSupply();
    counts = roll(4000);
    EXPECT_EQ(counts.count(KongTouSupplyType::AutoMix), 0u);
    EXPECT_NEAR(counts[KongTouSupplyType::SuperGun], 1000, 120);

    // The intervals follow the list order: the bottom draw takes the first row, the top the last.
    FixedRandom fixed(0);
    // The fixed source is declared first and therefore destroyed last, so it outlives the scope
    // that refers to it.
    engine::ScopedRandomSource scoped(engine::ScopedRandomSource::Which::Game, fixed);
    EXPECT_EQ(Supply().RandomSupplyType(), KongTouSupplyType::Gun);
    fixed.Set(0xFFFFFFFFu);
    EXPECT_EQ(Supply().RandomSupplyType(), KongTouSupplyType::Mountings);
}

// Two ways to have no candidate: an empty table, and one whose rows are all ruled out, a locked
// super gun and a zero weight. Both must fall back to a gun offer and log exactly one line.
TEST_F(SupplyTest, NoEligibleRowGivesAGunOfferWithADebugLine)
{
    std::vector<std::string> lines;
    Log::SetSink([&](LogType, const std::string& line, const engine::Object*) { lines.push_back(line); });
    StartPlayer();
    for (const auto& table : {std::vector<SupplyRandomProbabilityItem>{},
                              std::vector<SupplyRandomProbabilityItem>{{KongTouSupplyType::SuperGun, 5},
                                                                       {KongTouSupplyType::OutputMuliti, 0}}}) {
        AppConst::SupplyRandomProbaility = table;
        // Drops what the start-up or the previous round logged, so that the count of one belongs
        // to this roll alone.
        lines.clear();
        EXPECT_EQ(Supply().RandomSupplyType(), KongTouSupplyType::Gun);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("[Debug] RandomSupplyType Error!"), std::string::npos) << lines[0];
    }
    // The sink refers to the local vector, so it is taken out before the vector goes away.
    Log::SetSink(nullptr);
}

// Checks the real scene resource instead of the small test tables. If the walk meets no
// AppConstConfig object, found stays empty and the last check fails.
TEST_F(SupplyTest, TheShippedWeightsHoldOneRowPerKindWithASuperGunRow)
{
    std::ifstream in(buildpaths::Source("resources/InitScene.scene.json").string());
    const auto scene = nlohmann::json::parse(in);
    std::string found;
    // A std::function, because the lambda has to call itself by name to go down through nested
    // objects and arrays.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object() && j.value("type", "") == "AppConstConfig") {
            std::set<std::string> kinds;
            for (const auto& row : j["fields"]["SupplyRandomProbaility"]) {
                // insert reports false for a kind already in the set, which is how a second row of
                // the same kind is caught.
                EXPECT_TRUE(kinds.insert(row["Type"].get<std::string>()).second);
                if (row["Type"] == "SuperGun" && row["RandomProbability"].get<int>() > 0) found = "SuperGun";
            }
            return;
        }
        if (j.is_structured())
            for (const auto& child : j) walk(child);
    };
    walk(scene);
    EXPECT_EQ(found, "SuperGun");
}

// Follows the refusal count from a stale day to the fifth decline, then the unlock, the super
// batch and a restart. The count is kept under "PDGGS" and the time that dates it under "PDGGST".
TEST_F(SupplyTest, FiveDeclinesInADayUnlockTheSuperBatchForGood)
{
    // Keeps random boxes out of the bag, since every unopened box is counted towards the six guns
    // further down.
    NoRandomDrop();
    StartPlayer([](PlayerSimpleData& r) { r.MyGunMaxLevel = 10; });
    // Declines of an earlier day do not count: the count starts again at 1.
    const double yesterday = DateTimeUtil::GetTimeNow() - 24 * 3600;
    KV().Set("PDGGS", "4");
    KV().Set("PDGGST", engine::DoubleToString(yesterday));
    // The stored 4 is still there, but its time lies on an earlier day, so it reads as 0. The next
    // decline writes 1 instead of 5 and moves the time to now.
    EXPECT_EQ(Supply().GetPlayerDontGetGunSupplyCount(), 0);
    Supply().AddPlayerDontGetGunSupplyCount();
    EXPECT_EQ(KV().Get("PDGGS"), "1");
    EXPECT_EQ(KV().Get("PDGGST"), engine::DoubleToString(DateTimeUtil::GetTimeNow()));
    // 1 + 3 = 4 declines, one short of the five that are needed; the next call tips it over.
    for (int i = 0; i < 3; ++i) Supply().AddPlayerDontGetGunSupplyCount();
    EXPECT_FALSE(Supply().IsCanShowSuperGunSupply());
    Supply().AddPlayerDontGetGunSupplyCount();
    EXPECT_EQ(Supply().GetPlayerDontGetGunSupplyCount(), 5);
    EXPECT_TRUE(Supply().IsCanShowSuperGunSupply());
    // A missing time counts as none.
    KV().Set("PDGGST", "");
    EXPECT_EQ(Supply().GetPlayerDontGetGunSupplyCount(), 0);
    // Putting the time back makes the stored 5 count again; the empty time had hidden the number,
    // not erased it.
    KV().Set("PDGGST", engine::DoubleToString(DateTimeUtil::GetTimeNow()));

    // The next gun offer opened from the box becomes the super batch: six guns.
    RunSeconds(300.1);
    ASSERT_EQ(Supply().CurType(), KongTouSupplyType::Gun);
    Supply().DisapperByTouch();
    // Taken together these two calls turn the waiting gun offer into the super batch and store the
    // unlock under "ITSGS". After that the super batch is no longer announced as newly due, so
    // IsCanShowSuperGunSupply turns false.
    Supply().CompelSupplySuperGun();
    Supply().SetTriggerSuperGunSupply();
    EXPECT_EQ(Supply().CurType(), KongTouSupplyType::SuperGun);
    EXPECT_EQ(KV().Get("ITSGS"), "1");
    EXPECT_FALSE(Supply().IsCanShowSuperGunSupply());
    Supply().BuySupply();
    int boxes = 0;
    for (const auto& slot : Mix().BagItems()) boxes += slot->IsInActiving() ? 1 : 0;
    // Guns that find no free slot go to the waiting list, so boxes and waiting guns are added; the
    // sum is 6 however many slots were free.
    EXPECT_EQ(boxes + static_cast<int>(Mix().WaitGuns().size()), 6);

    // Refusals are no longer counted, and the unlock survives a restart.
    Supply().AddPlayerDontGetGunSupplyCount();
    EXPECT_EQ(KV().Get("PDGGS"), "5");
    GameDB::Instance().Uninit();
    GameDB::Instance().Init();
    EXPECT_TRUE(Supply().IsTriggerSuperGunSupply());
}

// A normal gun offer brings four guns. With slots 0 to 3 taken and 4 and 5 free, two land as boxes
// and two go to the waiting list, which is stored as "level,box type" pairs joined by a bar.
TEST_F(SupplyTest, AGunOfferWithTwoFreeSlotsLandsTwoBoxesAndTwoWaitingGunsThatSurviveARestart)
{
    NoRandomDrop();
    PlayerSimpleData& rec = StartPlayer([](PlayerSimpleData& r) {
        r.MyGunMaxLevel = 10;
        r.BagItemsStr = BagWithFree(6, 2);
    });
    RunSeconds(300.1);
    Supply().DisapperByTouch();
    Supply().BuySupply();
    for (int i : {4, 5}) {
        BagItem* slot = Mix().GetBagByIndex(i);
        EXPECT_TRUE(slot->IsInActiving()) << i;
        EXPECT_EQ(slot->ActiveSupplyType(), BagGunBoxType::KongTou);
        // With best level 10 an air-dropped gun is level 7 or 8, whichever branch of the level
        // roll is taken.
        EXPECT_TRUE(slot->GunId() == 7u || slot->GunId() == 8u) << slot->GunId();
    }
    ASSERT_TRUE(Supply().IsHaveCacheGun());
    ASSERT_EQ(Mix().WaitGuns().size(), 2u);
    // Declared with plain auto, so this is a copy; it must still be readable after the Uninit
    // below to compare the order.
    const auto waiting = Mix().WaitGuns();
    const std::string saved = KV().Get("WGL");
    EXPECT_EQ(saved, std::to_string(waiting[0].GunId) + ",1|" + std::to_string(waiting[1].GunId) + ",1");

    // Quit and start again: the two guns still wait, in order, and arrive as air-drop boxes.
    rec.BagItemsStr = Mix().GetBagItemsStr();
    // The bag text was just copied into the record, so the bag is rebuilt full and the two guns
    // have to keep waiting instead of finding slots 4 and 5 free.
    GameDB::Instance().Uninit();
    GameDB::Instance().Init();
    ASSERT_EQ(Mix().WaitGuns().size(), 2u);
    EXPECT_EQ(Mix().WaitGuns()[0].GunId, waiting[0].GunId);
    // Emptying slot 0 lets the first waiting gun in at once, still as an air-drop box. That leaves
    // the second for PopCacheGun, and the call after it returns nothing.
    Mix().DestroyGun(0);
    EXPECT_EQ(Mix().GetBagByIndex(0)->GunId(), waiting[0].GunId);
    EXPECT_EQ(Mix().GetBagByIndex(0)->ActiveSupplyType(), BagGunBoxType::KongTou);
    const std::optional<SupplyCacheGun> last = Supply().PopCacheGun();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->GunId, waiting[1].GunId);
    EXPECT_FALSE(Supply().PopCacheGun().has_value());
    EXPECT_EQ(KV().Get("WGL"), "");
}

TEST_F(SupplyTest, TheOutputBoostIsFiveFoldForSixtySecondsAndAddsUp)
{
    PlayerSimpleData& rec = StartPlayer([](PlayerSimpleData& r) { r.BagItemsStr = BagText({3}, 4, 1.0); });
    auto& order = Record({EventName::EVENT_SUPPLY_OUTPUT_BEGIN, EventName::EVENT_SUPPLY_OUTPUT_END});
    // Read before the boost starts, as the yardstick for the five-fold value and for the return to
    // normal at the end.
    const Decimal plain = LogicUtil::GetGunOutputValueWithTotalUp(3);
    Supply().SupplyOutput();
    EXPECT_EQ(order, (std::vector<std::string>{"EVENT_SUPPLY_OUTPUT_BEGIN 60"}));
    EXPECT_TRUE(Supply().IsInSupplyOutput(0));
    EXPECT_EQ(LogicUtil::GetGunOutputValueWithTotalUp(3), plain * Decimal(5));

    RunSeconds(40.05);
    // Forty whole seconds have been counted off: 60 - 40 = 20.
    EXPECT_DOUBLE_EQ(Supply().RemainingSecond(), 20.0);
    Supply().SupplyOutput();  // 20 s left: 80, no second begin
    EXPECT_DOUBLE_EQ(rec.SupplyOutputSecond, 80.0);
    EXPECT_EQ(order.size(), 1u);

    rec.SupplyOutputSecond = 1.0;
    // Record hands back the same list each time, so times and order are one vector that from here
    // also collects the time events. That is why only its last two entries are compared.
    auto& times = Record({EventName::EVENT_SUPPLY_OUTPUT_TIME});
    RunSeconds(1.0);
    EXPECT_EQ(std::vector<std::string>(times.end() - 2, times.end()),
              (std::vector<std::string>{"EVENT_SUPPLY_OUTPUT_END", "EVENT_SUPPLY_OUTPUT_TIME 0"}));
    const size_t raised = times.size();
    RunSeconds(3.0);
    EXPECT_EQ(times.size(), raised);  // at 0 nothing more
    EXPECT_FALSE(Supply().IsInSupplyOutput(0));
    EXPECT_EQ(LogicUtil::GetGunOutputValueWithTotalUp(3), plain);
}

// Guide time is not charged: 290 s are used, 30 s pass in a guide without effect, and the
// remaining 10 s run off afterwards.
TEST_F(SupplyTest, AutoMergeRunsThreeHundredSecondsAndStandsStillDuringAGuide)
{
    PlayerSimpleData& rec = StartPlayer();
    auto& order = Record({EventName::EVENT_SUPPLY_AUTO_MIX_BEGIN, EventName::EVENT_SUPPLY_AUTO_MIX_END});
    Supply().SupplyAutoMix();
    EXPECT_EQ(order, (std::vector<std::string>{"EVENT_SUPPLY_AUTO_MIX_BEGIN 300"}));
    EXPECT_TRUE(Supply().IsInAutoMixTime());
    RunSeconds(290.05);
    EXPECT_DOUBLE_EQ(Supply().AutoMixRemainSecond(), 10.0);

    GameDB::Instance().PlayerGuideProxy->IsInGuide = true;
    // Three times the 10 s that are left, so the boost would have ended here if the guide did not
    // hold the countdown.
    RunSeconds(30.0);
    EXPECT_DOUBLE_EQ(Supply().AutoMixRemainSecond(), 10.0);
    GameDB::Instance().PlayerGuideProxy->IsInGuide = false;
    RunSeconds(10.0);
    EXPECT_EQ(order.back(), "EVENT_SUPPLY_AUTO_MIX_END");
    EXPECT_FALSE(Supply().IsInAutoMixTime());

    // Time left counts only once the first-run guide is over.
    rec.SupplyAutoMixSecond = 50;
    rec.GuideStep = 3;
    EXPECT_FALSE(Supply().IsInAutoMixTime());
}

// Up to best level 5 everything dropped is level 1. Above that the rare branch gives one level
// more than the likely one, and a random drop lies one level below an air drop on the same branch:
// best 10 gives 7 or 8 against 6 or 7.
TEST_F(SupplyTest, GunLevelsFollowTheBestLevel)
{
    struct Case {
        uint32_t best;
        uint32_t kongTouLow, kongTouHigh, randomLow, randomHigh;
    };
    const Case cases[] = {{1, 1, 1, 1, 1}, {5, 1, 1, 1, 1}, {6, 4, 5, 3, 4}, {10, 7, 8, 6, 7}, {30, 18, 19, 17, 18}};
    PlayerSimpleData& rec = StartPlayer();
    FixedRandom fixed(0);
    engine::ScopedRandomSource scoped(engine::ScopedRandomSource::Which::Game, fixed);
    for (const Case& c : cases) {
        rec.MyGunMaxLevel = c.best;
        fixed.Set(0);  // the likely branch (below 0.8 and 0.9)
        EXPECT_EQ(Supply().RandomKongTouGunId(), c.kongTouLow) << c.best;
        EXPECT_EQ(Supply().RandomRandomGunId(), c.randomLow) << c.best;
        fixed.Set(0xFFFFFFFFu);
        EXPECT_EQ(Supply().RandomKongTouGunId(), c.kongTouHigh) << c.best;
        EXPECT_EQ(Supply().RandomRandomGunId(), c.randomHigh) << c.best;
    }
    // The switch between the two branches.
    rec.MyGunMaxLevel = 10;
    // A draw of 0.85 lies between the two thresholds: past 0.8, so the air drop takes its rare
    // branch (8), but below 0.9, so the random drop stays on its likely one (6).
    fixed.Set(static_cast<uint32_t>(0.85 * 4294967296.0));
    EXPECT_EQ(Supply().RandomKongTouGunId(), 8u);
    EXPECT_EQ(Supply().RandomRandomGunId(), 6u);
}

// Slot 3 is the only free one, so the first drop at 25 s must land there, and the bag is full when
// the next is due.
TEST_F(SupplyTest, TheRandomDropFillsAFreeSlotEveryTwentyFiveSecondsAndSkipsAFullBag)
{
    PlayerSimpleData& rec = StartPlayer([](PlayerSimpleData& r) {
        r.MyGunMaxLevel = 5;
        r.BagItemsStr = BagWithFree(4, 1);
    });
    RunSeconds(24.9);
    EXPECT_FALSE(Mix().GetBagByIndex(3)->IsHaveGun());
    RunSeconds(0.2);
    EXPECT_TRUE(Mix().GetBagByIndex(3)->IsInActiving());
    EXPECT_EQ(Mix().GetBagByIndex(3)->ActiveSupplyType(), BagGunBoxType::Random);
    EXPECT_EQ(Mix().GetBagByIndex(3)->GunId(), 1u);
    // Covers the drop due at 50 s. Unlike a gun offer, a random drop with no free slot is lost and
    // does not join the waiting list.
    RunSeconds(30.0);  // full: the drop is skipped, nothing waits
    EXPECT_FALSE(Supply().IsHaveCacheGun());
    (void)rec;
}

// Six slots are free, so a stage box would have had room; its absence is not due to a full bag.
TEST_F(SupplyTest, AFifthStageWonInBattleDropsNoStageBoxBackInTheHall)
{
    StartPlayer([](PlayerSimpleData& r) {
        r.MyGunMaxLevel = 10;
        r.BagItemsStr = BagWithFree(8, 6);
        r.Stage = 4;
    });
    auto& stageUps = Listen(EventName::EVENT_STAGE_UP);
    auto& battle = *GameDB::Instance().PlayerBattleProxy;
    // The stage is raised while the battle state is set, and the state is cleared before the
    // return to the hall is announced, the order in which a battle ends.
    battle.SetBattleState(true);
    Base().AddStage();  // stage 5, a multiple of the stage-reward period
    battle.SetBattleState(false);
    EventManger::Instance().Trigger(EventName::EVENT_BATTLE_RETURN_HALL);
    // Far below the 25 s of the random drop, so a third gun could only be a stage box.
    RunSeconds(0.5);
    ASSERT_EQ(stageUps.Count(), 1u);
    int stageBoxes = 0, guns = 0;
    for (const auto& slot : Mix().BagItems()) {
        stageBoxes += slot->ActiveSupplyType() == BagGunBoxType::Stage ? 1 : 0;
        guns += slot->IsHaveGun() ? 1 : 0;
    }
    EXPECT_EQ(stageBoxes, 0);
    EXPECT_EQ(guns, 2) << "the bag holds what it held";
    EXPECT_FALSE(Supply().IsHaveCacheGun());
}

// Compares handler and timer counts with those taken before any player was started. Both start-up
// paths are covered: step 3, where the offers still wait for the guide, and step 4, where they
// run.
TEST_F(SupplyTest, TearingDownLeavesNoTimerOrHandler)
{
    EventManger& bus = EventManger::Instance();
    TimerManager* timers = TimerManager::Instance();
    const char* names[] = {EventName::EVENT_INIT_GUIDE_FINISH, EventName::EVENT_STAGE_UP,
                           EventName::EVENT_BATTLE_RETURN_HALL};
    std::vector<int> before;
    for (const char* name : names) before.push_back(bus.HandlerCount(name));
    const int timersBefore = timers->RunningCount() + timers->WaitingCount();

    // Started before the guide ends (waiting for it) and after (offers running).
    for (int step : {3, 4}) {
        StartPlayer([step](PlayerSimpleData& r) { r.GuideStep = step; });
        // Starts both boosts, so that their countdowns are running too when the teardown comes.
        Supply().SupplyOutput();
        SpeedUp().HandlePushTime(1, false, true);
        RunSeconds(0.5);
        // Makes sure there is something to clean up; without it the equality after the teardown
        // could hold for a start that set no timers.
        EXPECT_GT(timers->RunningCount(), timersBefore);
        GameDB::Instance().Uninit();
        RunSeconds(0.1);
        // Running and waiting timers are added up, so one that merely moved from one group to the
        // other would still be counted. The baseline is shared by both rounds, so anything left by
        // the first would also show in the second.
        EXPECT_EQ(timers->RunningCount() + timers->WaitingCount(), timersBefore) << step;
        for (size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(bus.HandlerCount(names[i]), before[i]) << names[i];
    }
}

}  // namespace
