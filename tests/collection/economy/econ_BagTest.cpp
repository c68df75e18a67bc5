// The bag: saved text, slot identity through swaps, merging, boxes, the waiting list, the hints,
// the first-run guide's slot and tearing the container down.

#include "data/player/PlayerKVProxy.h"
#include "econ_BagFixture.h"

#include "sdk/SdkCallRecorder.h"

namespace {

using econ_test::EconTest;
using engine::Decimal;

// Gives these tests their own suite name; all the set-up comes from EconTest.
class BagTest : public EconTest {};

TEST_F(BagTest, SavedTextComesBackByteForByteAndOddServerTextsStillGiveTwelveSlots)
{
    // The quarter second is exact in binary, so the birth time can go through text and back
    // without rounding. Slot 0 reads "0,7,1710072000.25,True" and the empty slot 1 reads
    // "1,0,0,True".
    const std::string text = BagText({7, 0, 3}, 5, 1710072000.25);
    PlayerSimpleData& rec = StartPlayer([&](PlayerSimpleData& r) { r.BagItemsStr = text; });
    EXPECT_EQ(Mix().GetBagItemsStr(), text);
    ASSERT_TRUE(ClientDataManager::Instance().SaveClientData());
    EXPECT_EQ(rec.BagItemsStr, text);

    // One slot, a broken slot and one past the twelfth: twelve slots, Index = position.
    GameDB::Instance().Uninit();
    // Fourteen entries in all. The position decides the slot, not the number written in the entry:
    // "5,4,0,true" becomes slot 0, the broken "1,2" becomes slot 1, and the old slot 0 moves to 2.
    // The last two entries fall off the end. The record outlives Uninit, so rec stays usable for
    // the edit.
    rec.BagItemsStr = "5,4,0,true|1,2|" + text;
    // Cleared so that the count below covers this start alone: one error for the broken entry and
    // none for the surplus ones.
    mErrors.clear();
    GameDB::Instance().Init();
    ASSERT_EQ(Mix().BagItems().size(), 12u);
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(Mix().BagItems()[i]->Index, i);
    EXPECT_EQ(Mix().GetBagByIndex(0)->GunId(), 4u);
    EXPECT_TRUE(Mix().IsBagUnlock(0));
    // A broken entry leaves an empty, locked slot in its place and does not shift the ones after
    // it.
    EXPECT_FALSE(Mix().GetBagByIndex(1)->IsHaveGun());
    EXPECT_FALSE(Mix().IsBagUnlock(1));
    ASSERT_EQ(mErrors.size(), 1u);
    EXPECT_NE(mErrors[0].find("string to bagitem fail : 1,2"), std::string::npos) << mErrors[0];
    EXPECT_EQ(Mix().GetBagByIndex(2)->ValueToString(), "2,7,1710072000.25,True");
}

TEST_F(BagTest, ASwapMovesTheWholeSlotWithItsRunningTimer)
{
    StartPlayer([&](PlayerSimpleData& r) { r.BagItemsStr = BagText({4}, 6, 2.0); });
    RunSeconds(1.0);  // restore timing: first tick 2 s after start
    BagItem* slot = Mix().GetBagByIndex(0);
    const float pending = slot->TickTimeRemaining();
    ASSERT_GT(pending, 0.0f);
    auto& changes = Listen(EventName::EVENT_GUN_DATE_CHANGE);
    auto& outputs = Listen(EventName::EVENT_ROLE_OUTPUT);

    // The slot objects trade places and take new Index values. The pointer taken before the swap
    // therefore still names the gun, now at position 5, with its timer untouched.
    Mix().ExchangeBagIndex(0, 5);
    EXPECT_EQ(Mix().GetBagByIndex(5), slot);
    EXPECT_EQ(slot->Index, 5u);
    EXPECT_EQ(Mix().GetBagByIndex(0)->Index, 0u);
    EXPECT_FALSE(Mix().GetBagByIndex(0)->IsHaveGun());
    EXPECT_FLOAT_EQ(slot->TickTimeRemaining(), pending);
    // One event covers both slots of the swap.
    EXPECT_EQ(changes.Count(), 1u);

    // The extra 0.05 s is three frames of margin. If the swap had restarted the timer with a full
    // interval, no output would arrive in this time.
    RunSeconds(pending + 0.05);
    ASSERT_EQ(outputs.Count(), 1u);  // on its old rhythm, under its new index
    EXPECT_EQ(engine::ArgUInt(outputs.calls[0], 0), 5u);
    EXPECT_EQ(engine::ArgDecimal(outputs.calls[0], 1), econ_test::TestOutput(4));
}

TEST_F(BagTest, MergingTheBestGunsUnlocksEquipsAndAnnouncesTheNextGun)
{
    // Level 5 is both the best gun and the equipped one, so the merged level 6 beats the record
    // and takes the new-best path through the merge.
    PlayerSimpleData& rec = StartPlayer([&](PlayerSimpleData& r) {
        r.BagItemsStr = BagText({5, 5}, 4, 3.0);
        r.MyGunMaxLevel = 5;
        r.CurEquipId = 5;
    });
    std::vector<std::string> order;
    int tag = 0;
    for (const char* name : {GameEvent::PREVIEW_WEAPON, EventName::EVENT_SWITCH_GUN, EventName::EVENT_MIX_UNLOCK_NEXT_GUN,
                             EventName::EVENT_GUN_DATE_CHANGE, EventName::EVENT_MIX_GUN}) {
        // Each handler writes down its own event name, which turns the sequence of events into a
        // list that can be compared as a whole.
        EventManger::Instance().Register(name,
                                         EventFunc::Keyed(&tag, static_cast<int>(order.size() + 100),
                                                          [&order, name](const engine::Args&) { order.push_back(name); }));
    }
    auto& unlocked = Listen(EventName::EVENT_MIX_UNLOCK_NEXT_GUN);
    auto& mixed = Listen(EventName::EVENT_MIX_GUN);
    int newGunWindows = 0;
    HallHooks::Table().newGunWin = [&](uint32_t gun, bool) {
        EXPECT_EQ(gun, 6u);
        ++newGunWindows;
    };

    // The gun in the first slot is used up and the second slot receives the new level. The
    // callback adds to the same list, which shows that it runs after all the events.
    Mix().MixSameGun(0, 1, [&] { order.push_back("callback"); });
    EXPECT_FALSE(Mix().GetBagByIndex(0)->IsHaveGun());
    EXPECT_EQ(Mix().GetBagByIndex(0)->BirthTime, 0.0);
    EXPECT_EQ(Mix().GetBagByIndex(1)->GunId(), 6u);
    EXPECT_EQ(rec.MyGunMaxLevel, 6u);
    EXPECT_EQ(rec.CurEquipId, 6u);
    ASSERT_EQ(unlocked.Count(), 1u);
    EXPECT_EQ(engine::ArgUInt(unlocked.calls[0], 0), 6u);
    // The experience follows the new level, 5 x 6 = 30, and the first player level needs 100. The
    // default of true makes a missing argument fail the check.
    EXPECT_FALSE(engine::ArgBool(unlocked.calls[0], 1, true));  // 30 experience: still level 1
    ASSERT_EQ(mixed.Count(), 1u);
    EXPECT_EQ(engine::ArgUInt(mixed.calls[0], 0), 6u);
    EXPECT_TRUE(engine::ArgBool(mixed.calls[0], 1));
    EXPECT_EQ(newGunWindows, 1);
    const std::vector<std::string> expected = {
        GameEvent::PREVIEW_WEAPON,        EventName::EVENT_SWITCH_GUN, EventName::EVENT_MIX_UNLOCK_NEXT_GUN,
        EventName::EVENT_GUN_DATE_CHANGE, EventName::EVENT_MIX_GUN,    "callback"};
    // The full order is fixed: listeners hear of the new equipped gun and of the unlocking before
    // the slot change and the merge itself.
    EXPECT_EQ(order, expected);
    EXPECT_EQ(Base().Exp(), Decimal(30));
    // The merged gun restarts with a full interval.
    EXPECT_NEAR(Mix().GetBagByIndex(1)->TickTimeRemaining(), 5.0f, 0.02f);
}

TEST_F(BagTest, MergingBelowTheBestKeepsTheEquippedGunAndALevelUpReleasesTheHeldRewards)
{
    // The best gun is level 8, so the merged level 3 is no record, while 90 experience puts the
    // player just short of the next level. That separates the effect of a level rise from that of
    // a new best gun.
    PlayerSimpleData& rec = StartPlayer([&](PlayerSimpleData& r) {
        r.BagItemsStr = BagText({2, 2}, 4, 3.0);
        r.MyGunMaxLevel = 8;
        r.CurEquipId = 8;
        r.CharExpStr = "90";
    });
    auto& mixed = Listen(EventName::EVENT_MIX_GUN);
    auto& unlocked = Listen(EventName::EVENT_MIX_UNLOCK_NEXT_GUN);
    auto& bags = Listen(EventName::EVENT_UNLOCK_BAG);

    Mix().MixSameGun(0, 1);  // 15 experience: 105 passes the first level's 100
    EXPECT_EQ(rec.CurEquipId, 8u);
    EXPECT_EQ(unlocked.Count(), 0u);
    ASSERT_EQ(mixed.Count(), 1u);
    EXPECT_EQ(engine::ArgUInt(mixed.calls[0], 0), 3u);
    // The flag is set here by the level rise alone, as no gun was unlocked.
    EXPECT_TRUE(engine::ArgBool(mixed.calls[0], 1));
    EXPECT_EQ(Base().Level(), 2u);
    ASSERT_EQ(bags.Count(), 1u);  // level 2 has five slots
    // Slot numbers start at 0, so number 4 is the fifth slot.
    EXPECT_EQ(engine::ArgUInt(bags.calls[0], 0), 4u);
    EXPECT_TRUE(Mix().IsBagUnlock(4));
    // No level-up window yet: closing it for the player shows the held-back gold and diamonds.
    EXPECT_EQ(Base().Gold(), Base().RealGold());
    EXPECT_EQ(Base().DiamondTemp(), 0u);
    EXPECT_NE(HallHooks::FallbackLog().find("LevelUpWin"), std::string::npos);

    // A merge that raises nothing leaves the flag clear.
    GameDB::Instance().Uninit();
    // The player is now at level 2 and the level 3 gun is still below the best, so neither reason
    // for the flag applies. The listener from the first part keeps counting, which is why this
    // merge is call number 2, at index 1.
    rec.BagItemsStr = BagText({2, 2}, 5, 3.0);
    GameDB::Instance().Init();
    Mix().MixSameGun(0, 1);
    ASSERT_EQ(mixed.Count(), 2u);
    EXPECT_FALSE(engine::ArgBool(mixed.calls[1], 1, true));
}

TEST_F(BagTest, AMergeTellsThePublisherTheNewLevelItsLifetimeMergesAndThePlayerLevelAfterIt)
{
    StartPlayer([&](PlayerSimpleData& r) {
        r.BagItemsStr = BagText({2, 2, 6, 6}, 4, 3.0);
        r.MyGunMaxLevel = 8;
        r.CharExpStr = "90";
        // The saved counts are pairs of gun level and number of merges: level 3 was produced four
        // times and level 7 once. The two merges below raise them to 5 and 2.
        r.TaskTotalMixData = NullableString(std::string("3,4|7,1"));
    });
    // Started after the player, so events of the start-up are not collected.
    SdkCallRecorder::StartCollecting();
    Mix().MixSameGun(0, 1);  // 15 experience: level 2
    // The player level stays at 2: this merge adds 35 experience, which is not enough for another
    // rise.
    Mix().MixSameGun(2, 3);  // a level produced once before
    std::vector<std::string> sent;
    for (const auto& e : SdkCallRecorder::CollectedOf("BelvaneManager.SendEvent2")) {
        if (e.name == "gt_synthesis") sent.push_back(e.json);
    }
    SdkCallRecorder::StopCollecting();
    // The task book counts each merge before it is reported, so the counts include it.
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"gun_lev":3,"gun_account":5,"user_lev":2})",
                                              R"({"gun_lev":7,"gun_account":2,"user_lev":2})"}));
}

TEST_F(BagTest, HintsSkipBoxesAndTheTopLevel)
{
    const uint32_t top = kGunLevels;
    // The bag is full and its one pair is at the top level, which cannot be merged further. Both
    // hints stay silent, since a repeated level also blocks the advice to destroy.
    PlayerSimpleData& rec = StartPlayer([&](PlayerSimpleData& r) { r.BagItemsStr = BagText({top, 3, top, 4}, 4); });
    EXPECT_EQ(Mix().GunMaxLevel(), top);
    EXPECT_EQ(Mix().FindNeedMixGun(), -1);      // only the top level repeats
    EXPECT_EQ(Mix().FindNeedDestroyGun(), -1);  // a repeated level, the top one included

    struct Case {
        std::vector<uint32_t> guns;
        int unlocked;
        int mix, destroy;
    };
    // The destroy hint is a slot number: in the second row the lowest level, 3, sits in slot 1,
    // and in the last row level 2 does. It appears when the unlocked slots are full and no level
    // repeats.
    const Case cases[] = {
        {{6, 3, 9, 3}, 4, 3, -1},  // a pair: merge it, nothing to destroy
        {{6, 3, 9, 4}, 4, -1, 1},  // stuck: the first slot of the lowest level
        {{6, 3, 9}, 4, -1, -1},    // a free slot: not stuck
        {{6, 2, 9, 5, 7}, 5, -1, 1},
    };
    for (const Case& c : cases) {
        // The bag text is read at start, so each case needs a fresh container, with the record
        // edited between Uninit and Init.
        GameDB::Instance().Uninit();
        rec.BagItemsStr = BagText(c.guns, c.unlocked);
        GameDB::Instance().Init();
        EXPECT_EQ(Mix().FindNeedMixGun(), c.mix) << rec.BagItemsStr;
        EXPECT_EQ(Mix().FindNeedDestroyGun(), c.destroy) << rec.BagItemsStr;
    }
    // A box is neither a merge partner nor a reason to destroy.
    GameDB::Instance().Uninit();
    rec.BagItemsStr = BagText({6, 3, 9}, 4);
    GameDB::Instance().Init();
    // The box takes the last free slot with a level 3 gun inside, next to an open level 3 gun.
    // Counted as a gun it would make a pair, so the silent merge hint shows that closed boxes are
    // left out. The total of 3 below leaves it out too.
    Mix().PushGunBySupply(3, BagGunBoxType::KongTou);
    EXPECT_EQ(Mix().FindNeedMixGun(), -1);
    EXPECT_EQ(Mix().FindNeedDestroyGun(), -1);
    EXPECT_EQ(Mix().GetTotalHaveGunBag(), 3);
}

TEST_F(BagTest, BoxesOpenAfterThreeSecondsOrATapAndASavedBoxComesBackAsAGun)
{
    // Two slots are unlocked and the first holds a gun, so the box can only land in slot 1.
    PlayerSimpleData& rec = StartPlayer([&](PlayerSimpleData& r) { r.BagItemsStr = BagText({1}, 2); });
    auto& activing = Listen(EventName::EVENT_BAG_ACTIVING);
    auto& actived = Listen(EventName::EVENT_BAG_ACTIVED);
    auto& got = Listen(EventName::EVENT_GET_A_GUN);
    Mix().PushGunBySupply(5, BagGunBoxType::Random);
    BagItem* box = Mix().GetBagByIndex(1);
    ASSERT_TRUE(box->IsInActiving());
    EXPECT_EQ(box->ActiveSupplyType(), BagGunBoxType::Random);
    EXPECT_TRUE(box->IsPlayGunAppear);
    EXPECT_FALSE(box->IsTick());
    ASSERT_EQ(activing.Count(), 1u);
    EXPECT_EQ(engine::ArgUInt(activing.calls[0], 0), 1u);
    // While the box is closed the event gives the slot first and then the gun. The event for the
    // opened box below has them the other way round.
    EXPECT_EQ(engine::ArgUInt(activing.calls[0], 1), 5u);
    EXPECT_EQ(engine::ArgInt(activing.calls[0], 2), static_cast<int>(BagGunBoxType::Random));
    EXPECT_EQ(Mix().GetEmptyBagPos(), -1);  // a box counts as occupied

    // Saved while closed: the next start finds a plain gun that produces.
    ASSERT_TRUE(ClientDataManager::Instance().SaveClientData());
    // Cuts out the start of slot 1's entry, the text after the first separator. The box itself is
    // not saved: the entry shows gun 5 with a birth time of 0, as the gun has not begun to
    // produce.
    EXPECT_EQ(rec.BagItemsStr.substr(rec.BagItemsStr.find('|') + 1, 7), "1,5,0,T");

    // The two runs bracket the three seconds: still closed at 2.9 and open by 3.1.
    RunSeconds(2.9);
    EXPECT_TRUE(box->IsInActiving());
    RunSeconds(0.2);
    EXPECT_FALSE(box->IsInActiving());
    EXPECT_EQ(box->ActiveSupplyType(), BagGunBoxType::None);
    EXPECT_TRUE(box->IsTick());
    EXPECT_GT(box->BirthTime, 0.0);
    ASSERT_EQ(actived.Count(), 1u);
    EXPECT_EQ(engine::ArgUInt(actived.calls[0], 0), 5u);
    EXPECT_EQ(engine::ArgUInt(actived.calls[0], 1), 1u);
    ASSERT_EQ(got.Count(), 1u);

    GameDB::Instance().Uninit();
    GameDB::Instance().Init();
    EXPECT_FALSE(Mix().GetBagByIndex(1)->IsInActiving());
    EXPECT_TRUE(Mix().GetBagByIndex(1)->IsTick());
}

TEST_F(BagTest, WaitingGunsSurviveARestartAndEnterOnePerFreedSlot)
{
    // All four unlocked slots are taken, so whatever arrives next has to wait.
    PlayerSimpleData& rec = StartPlayer([&](PlayerSimpleData& r) { r.BagItemsStr = BagText({1, 2, 3, 4}, 4); });
    // Fixes the level a free upgrade leads to, here 3 to 4, so the test does not depend on the
    // real rule.
    PlayerMixProxy::Seams().freeUpTargetLevel = [](uint32_t base) { return base + 1; };
    Mix().PushGunByShopFree(6);
    // The result of -1 means that no slot was filled. The purchase still stands: the gun joins the
    // waiting list and is counted below.
    EXPECT_EQ(Mix().BuyGun(2, false), -1);
    Mix().BuyFreeUpGun(3);  // the target (4 here) waits; the base level is counted
    ASSERT_EQ(Mix().WaitGuns().size(), 3u);
    // Entries are gun level and box type in order of arrival, with 4 standing for a shop box. The
    // list is stored as it changes, without a call to SaveClientData.
    EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("WGL"), "6,4|2,4|4,4");
    // Pairs of level and number bought. The free gun of level 6 does not count, and the upgrade
    // counts under its base level 3, not under the 4 it delivers.
    EXPECT_EQ(Mix().GetGunBuyCntDicStr(), "2,1|3,1");

    // A restart keeps them in order.
    GameDB::Instance().Uninit();
    GameDB::Instance().Init();
    ASSERT_EQ(Mix().WaitGuns().size(), 3u);
    EXPECT_EQ(Mix().WaitGuns().front().GunId, 6u);
    EXPECT_EQ(Mix().WaitGuns().front().Type, BagGunBoxType::Shop);

    // The argument is a slot number. Emptying slot 2 pulls in the oldest waiting gun at once, as a
    // closed box of the type it waited with, and the stored list shrinks by that entry.
    Mix().DestroyGun(2);
    EXPECT_EQ(Mix().GetBagByIndex(2)->GunId(), 6u);
    EXPECT_TRUE(Mix().GetBagByIndex(2)->IsInActiving());
    EXPECT_EQ(Mix().GetBagByIndex(2)->ActiveSupplyType(), BagGunBoxType::Shop);
    EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("WGL"), "2,4|4,4");

    // An unlocked slot takes the next one; a broken saved entry is dropped, the rest still arrive.
    Mix().UnlockBag(7);
    EXPECT_EQ(Mix().GetBagByIndex(7)->GunId(), 2u);
    // The first entry has no readable level and is dropped, while the last lacks a type and is
    // still kept. Every unlocked slot is occupied at this point, so both remaining guns go on
    // waiting after the restart and can be counted.
    GameDB::Instance().PlayerKVProxy->Set("WGL", "x,4|9,2|5");
    GameDB::Instance().Uninit();
    GameDB::Instance().Init();
    ASSERT_EQ(Mix().WaitGuns().size(), 2u);
    EXPECT_EQ(Mix().WaitGuns()[0].Type, BagGunBoxType::Random);
    EXPECT_EQ(Mix().WaitGuns()[1].GunId, 5u);
    (void)rec;
}

TEST_F(BagTest, DuringTheFirstRunGuideOnlyTheQuickBuyUsesSlotOne)
{
    PlayerSimpleData& rec = StartPlayer([&](PlayerSimpleData& r) {
        // Overrides the step 4 that StartPlayer sets, because the edit runs after it. This puts
        // the player back inside the guide.
        r.GuideStep = 2;
        r.BagItemsStr = BagText({1, 3}, 4);
    });
    EXPECT_EQ(Mix().GetEmptyBagPos(), 1);  // whatever slot 1 holds
    // Repeated because one draw could miss slot 1 by chance.
    for (int i = 0; i < 20; ++i) EXPECT_NE(Mix().GetArrivalBagPos(), 1);
    Mix().PushGunBySupply(4, BagGunBoxType::KongTou);
    EXPECT_EQ(Mix().GetBagByIndex(1)->GunId(), 3u);

    // Full apart from slot 1's gun: a chest gun waits, it never replaces the guide's target.
    GameDB::Instance().Uninit();
    // No free slot is left, so the chest gun has to join the waiting list.
    rec.BagItemsStr = BagText({1, 3, 2, 2}, 4);
    GameDB::Instance().Init();
    Mix().PushGunBySupply(4, BagGunBoxType::KongTou);
    EXPECT_EQ(Mix().GetBagByIndex(1)->GunId(), 3u);
    EXPECT_EQ(Mix().WaitGuns().size(), 1u);
    Mix().DestroyGun(1);
    EXPECT_FALSE(Mix().GetBagByIndex(1)->IsHaveGun());  // the waiting gun stays off slot 1
    EXPECT_EQ(Mix().WaitGuns().size(), 1u);

    // The guided quick buy lands in slot 1.
    EXPECT_EQ(Mix().BuyGun(1, true), 1);
    EXPECT_EQ(Mix().GetBagByIndex(1)->GunId(), 1u);
    EXPECT_TRUE(Mix().GetBagByIndex(1)->IsPlayGunAppear);
}

TEST_F(BagTest, TearingTheContainerDownLeavesNoTimerOrHandler)
{
    EventManger& bus = EventManger::Instance();
    TimerManager* timers = TimerManager::Instance();
    // Both counts are added, so a timer that moves from waiting to running does not change the
    // sum. They are taken before the player starts, since the fixture may have timers and handlers
    // of its own.
    const int timersBefore = timers->RunningCount() + timers->WaitingCount();
    const char* names[] = {EventName::EVENT_SPEED_UP_BEGIN, EventName::EVENT_SPEED_UP_END,
                           EventName::EVENT_APPLICATION_PAUSE, EventName::EVENT_APPLICATION_RESUME,
                           EventName::EVENT_GAME_ENTER_HALL};
    std::vector<int> before;
    for (const char* name : names) before.push_back(bus.HandlerCount(name));

    StartPlayer([&](PlayerSimpleData& r) { r.BagItemsStr = BagText({1, 2, 3}, 6); });
    // Half a second later this box is still closed, so the container is torn down with the box's
    // opening still pending as well as the guns' output timers.
    Mix().PushGunBySupply(4, BagGunBoxType::Stage);
    RunSeconds(0.5);
    // One handler for each of the twelve slots, locked and empty ones included.
    EXPECT_EQ(bus.HandlerCount(EventName::EVENT_SPEED_UP_BEGIN), before[0] + 12);
    EXPECT_GT(timers->RunningCount(), timersBefore);

    GameDB::Instance().Uninit();
    for (size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(bus.HandlerCount(names[i]), before[i]) << names[i];
    EXPECT_EQ(timers->RunningCount() + timers->WaitingCount(), timersBefore);
    auto& outputs = Listen(EventName::EVENT_ROLE_OUTPUT);
    // Longer than the full output interval of 5 s, so a surviving gun timer would have fired by
    // now.
    RunSeconds(6.0);
    EXPECT_EQ(outputs.Count(), 0u);

    // And a second start is the same as the first.
    GameDB::Instance().Init();
    // Twelve again and not twenty-four: a second start adds no handlers on top of old ones.
    EXPECT_EQ(bus.HandlerCount(EventName::EVENT_SPEED_UP_BEGIN), before[0] + 12);
    GameDB::Instance().Uninit();
    EXPECT_EQ(timers->RunningCount() + timers->WaitingCount(), timersBefore);
}

}  // namespace

namespace {

using econ_test::EconTest;

class HallHooksTest : public EconTest {};

TEST_F(HallHooksTest, UnbuiltWindowsCloseForThePlayerAndSaySoOnce)
{
    // The fallbacks below pay gold and restart the output, so they need a started player with a
    // gun.
    StartPlayer([](PlayerSimpleData& r) { r.BagItemsStr = BagText({3}, 4); });
    int declined = 0, got = 0;
    HallHooks::ShowSupply(true, [&] { ++declined; });
    HallHooks::ShowSupply(false, [&] { ++declined; });
    HallHooks::ShowCommonReward("gold", engine::Decimal(5), [&] { ++got; });
    HallHooks::ShowGuide({}, true, false);
    HallHooks::CheckMountingsGuide();
    // The callback runs on every call, while the log takes a window's name once: two supply calls
    // leave a single SupplyWin. The names stand in order of first use.
    EXPECT_EQ(declined, 2);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(HallHooks::FallbackLog(), "SupplyWin,CommonRewardWin,ShowGuide,CheckMountingsGuide");

    // A new gun with a level rise goes on to the level-up, which a filled hook then opens.
    int levelUps = 0;
    // With a function in the table, the hook is called and the fallback for that window is not. Of
    // the two new guns below, only the one with a level rise leads on to it, hence the count of 1.
    HallHooks::Table().levelUpWin = [&] { ++levelUps; };
    HallHooks::ShowNewGun(4, true);
    HallHooks::ShowNewGun(5, false);
    EXPECT_EQ(levelUps, 1);

    // The offline pop-up pays and restarts the output.
    const engine::Decimal before = Base().RealGold();
    // The first amount, 123, is the one credited. The fallback must also set the output loop going
    // again, as nobody will close a window to do it.
    HallHooks::ShowOffline(engine::Decimal(123), engine::Decimal(400));
    EXPECT_EQ(Base().RealGold(), before + engine::Decimal(123));
    EXPECT_TRUE(Mix().IsActiveLoopRunning());
    EXPECT_NE(HallHooks::FallbackLog().find("OfflineWin"), std::string::npos);
}

}  // namespace

namespace {

class MuzzleEffectTest : public econ_test::EconTest {};

TEST_F(MuzzleEffectTest, UnlockedEffectsAreSavedAndTaggedNewUntilLookedAt)
{
    // One effect is unlocked but none is chosen. The unlocked one becomes the current effect, and
    // the choice is written back to the record.
    PlayerSimpleData& rec = StartPlayer([](PlayerSimpleData& r) {
        r.UnlockWeaEffL = "200001";
        r.WeaEffId = 0;
    });
    EXPECT_EQ(Mix().GetCurEquipEffect(), 200001u);
    EXPECT_EQ(rec.WeaEffId, 200001u);
    EXPECT_EQ(Mix().GetUnlockWeaEffL(), std::vector<std::string>{"200001"});
    auto& tags = Listen(EventName::EVENT_UNLOCK_GUN_EFFECT_TAG_CHANGE);

    // New effects are appended, so the list keeps the order of unlocking and is not sorted. The
    // repeated one changes neither list and sends no event, which leaves two events for three
    // calls.
    Mix().SetUnlockWeaEff("200003");
    Mix().SetUnlockWeaEff("200003");  // already held: nothing
    Mix().SetUnlockWeaEff("200002");
    EXPECT_EQ(rec.UnlockWeaEffL, "200001|200003|200002");
    // The tags are stored apart from the unlocked list. 200001 was held from the start and so
    // carries no tag.
    EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("NGEU"), "200003|200002");
    EXPECT_EQ(Mix().GetUnlockWeaEffectTagList(), (std::vector<uint32_t>{200003, 200002}));
    EXPECT_EQ(tags.Count(), 2u);

    Mix().RemoveUnlockWeaEffTag(200003);
    // Removing a tag that is not there sends no event, so the total goes from 2 to 3 and not to 4.
    Mix().RemoveUnlockWeaEffTag(200009);  // not tagged: nothing
    EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get("NGEU"), "200002");
    EXPECT_EQ(tags.Count(), 3u);

    // The list is rebuilt from the record at the next start.
    GameDB::Instance().Uninit();
    GameDB::Instance().Init();
    EXPECT_EQ(Mix().GetUnlockWeaEffL().size(), 3u);
}

}  // namespace
