// Item granting and the game-rule helpers.
#include "player_TestSupport.h"

#include <algorithm>
#include <map>

#include "collection/pendant/PlayerPendantProxy.h"
#include "collection/economy/PlayerPrivilegeProxy.h"
#include "collection/economy/PlayerSpeedUpProxy.h"
#include "collection/economy/PlayerSupplyProxy.h"
#include "data/config/ConfigTables.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerKVProxy.h"
#include "engine/data/Json.h"
#include "engine/data/Json.h"
#include "engine/core/SeededRandom.h"
#include "framework/util/CastUtil.h"
#include "framework/services/EventName.h"

namespace player_test {
namespace {

using engine::Decimal;

// Stands in for the speed-up proxy and records the portions pushed. The flag checks run on each
// call, so a grant through AddItem has to arrive as a reward and not as a diamond purchase.
struct FakeSpeedUp : PlayerSpeedUpProxy {
    std::vector<int> pushed;
    void HandlePushTime(int portions, bool isBuyWithDiamond, bool isFromReward) override
    {
        EXPECT_FALSE(isBuyWithDiamond);
        EXPECT_TRUE(isFromReward);
        pushed.push_back(portions);
    }
};

// Counts the supply grants instead of running them. Setting inOutput switches the supply
// multiplier on or off for the gun output test without any timer running.
struct FakeSupply : PlayerSupplyProxy {
    int outputs = 0;
    int guns = 0;
    bool inOutput = false;
    void SupplyOutput() override { ++outputs; }
    void SupplyKongTouGun(bool isSuper) override
    {
        EXPECT_FALSE(isSuper);
        ++guns;
    }
    bool IsInSupplyOutput(double) const override { return inOutput; }
};

// Fixes the two figures that item and gun rules read from the merge board. With an average of 7,
// the timed gold item pays 420, which means a row time of 60. The field best stands for the
// highest gun level and steers CreateFreeGun.
struct FakeMix : PlayerMixProxy {
    Decimal average = Decimal(7);
    uint32_t best = 1;
    Decimal GetAverageOutputWithPrivilege() const override { return average; }
    uint32_t MyGunMaxLevel() const override { return best; }
};

// The privilege bonus as a fraction: 0.25 turns an output of 120 into 150, and the initial 0
// leaves output unchanged.
struct FakePrivilege : PlayerPrivilegeProxy {
    float up = 0.0f;
    float CurOutputUpValue() const override { return up; }
};

// Starts a new player, then swaps four proxies for fakes and captures the animation requests. End
// actions are stored and not run, so a test can look at the state between the grant and the
// landing of its effect.
class LogicUtilTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        mRec = &StartNewPlayer();
        GameDB& db = GameDB::Instance();
        // The swap has to follow StartNewPlayer, so that the fakes are the proxies left in GameDB.
        // The fixture keeps a second pointer of the derived type to read the counters and set the
        // values.
        db.PlayerSpeedUpProxy = mSpeedUp = std::make_shared<FakeSpeedUp>();
        db.PlayerSupplyProxy = mSupply = std::make_shared<FakeSupply>();
        db.PlayerPrivilegeProxy = mPrivilege = std::make_shared<FakePrivilege>();
        mMix = std::make_shared<FakeMix>();
        // Only two getters are faked here; the rest is the real proxy code, initialised before
        // GameDB hands it out.
        mMix->Init();
        db.PlayerMixProxy = mMix;
        mBase = db.PlayerBaseProxy.get();
        // The end action is moved into mFlights. Until a test calls it, the effect counts as still
        // in the air.
        LogicUtil::FlyHandler = [this](CurrentType type, const Decimal& count, const glm::vec3&, LogicUtil::EndAction end) {
            mFlights.push_back({type, count, std::move(end)});
        };
        LogicUtil::GetAniHandler = [this](int kind, LogicUtil::EndAction end) {
            mAnis.push_back(kind);
            mAniEnds.push_back(std::move(end));
        };
    }
    struct Flight {
        CurrentType type;
        Decimal count;
        LogicUtil::EndAction end;
    };
    // mRec and mBase are borrowed: the record belongs to the client data and the proxy to GameDB,
    // so both are valid only while those objects stay in place.
    PlayerSimpleData* mRec = nullptr;
    PlayerBaseProxy* mBase = nullptr;
    std::shared_ptr<FakeSpeedUp> mSpeedUp;
    std::shared_ptr<FakeSupply> mSupply;
    /// Seeds the attachment texts of the record and reads them again, as a restart would.
    PlayerPendantProxy& SeedPendants(const std::string& equip, const std::string& total)
    {
        mRec->EquipPendantIdList = NullableString(equip);
        mRec->TotalPendantIdList = NullableString(total);
        PlayerPendantProxy& pendant = *GameDB::Instance().PlayerPendantProxy;
        pendant.Init();
        return pendant;
    }
    std::shared_ptr<FakePrivilege> mPrivilege;
    std::shared_ptr<FakeMix> mMix;
    std::vector<Flight> mFlights;
    std::vector<int> mAnis;
    std::vector<LogicUtil::EndAction> mAniEnds;
};

TEST_F(LogicUtilTest, AddItemActsByTheRowTypeAndAnswersIt)
{
    // An id without a row answers None and leaves the starting 10000 gold alone.
    EXPECT_EQ(LogicUtil::AddItem(999, Decimal(5), false, {}, false), ItemType::None);
    EXPECT_EQ(mBase->RealGold(), Decimal(10000));

    // Gold with animation: in the balance at once, shown when the fly effect lands.
    EXPECT_EQ(LogicUtil::AddItem(ItemIdOf(1), Decimal(1500), true, {}, false), ItemType::Gold);
    EXPECT_EQ(mBase->RealGold(), Decimal(11500));
    EXPECT_EQ(mBase->Gold(), Decimal(10000));
    ASSERT_EQ(mFlights.size(), 1u);
    EXPECT_EQ(mFlights[0].type, CurrentType::Gold);
    mFlights[0].end();
    EXPECT_EQ(mBase->Gold(), Decimal(11500));

    // Diamonds truncated; held back only when asked.
    EXPECT_EQ(LogicUtil::AddItem(ItemIdOf(2), Decimal::ParseOr("3.9", Decimal::Zero), false, {}, true), ItemType::Diamond);
    // The 3.9 is cut to 3, not rounded to 4. The last argument holds the new amount back, so the
    // shown count stays at 0 although the balance already has it.
    EXPECT_EQ(mBase->RealDiamond(), 3u);
    EXPECT_EQ(mBase->Diamond(), 0u);
    EXPECT_EQ(LogicUtil::AddItem(ItemIdOf(2), Decimal(2), true, {}, false), ItemType::Diamond);
    ASSERT_EQ(mFlights.size(), 2u);
    EXPECT_EQ(mFlights[1].type, CurrentType::Diamond);
    // Landing brings the shown count level with the whole balance: the 3 held back earlier plus
    // these 2 give 5.
    mFlights[1].end();
    EXPECT_EQ(mBase->Diamond(), 5u);

    EXPECT_EQ(LogicUtil::AddItem(ItemIdOf(3), Decimal::ParseOr("120.8", Decimal::Zero), true, {}, true), ItemType::Exp);
    // 120.8 is cut to 120, which is enough for level 2. That level-up also pays 200 gold, which
    // the next sum has to include.
    EXPECT_EQ(mBase->Exp(), Decimal(120));
    EXPECT_EQ(mBase->Level(), 2u);

    // Timed gold: row time x average output, whatever the count; with animation in the balance at
    // once (no save can miss it) and on the counter at its end.
    EXPECT_EQ(LogicUtil::AddItem(ItemIdOf(4), Decimal(99), false, {}, false), ItemType::TimeProp);
    // 11500 + 420 + 200 = 12120. The 420 is 60 x 7 from the row and FakeMix; the count of 99 plays
    // no part.
    Decimal afterTimed = mBase->RealGold();
    EXPECT_EQ(afterTimed, Decimal(11500) + Decimal(420) + Decimal(200));  // + level 2 reward gold
    const Decimal shown = mBase->Gold();
    EXPECT_EQ(LogicUtil::AddItem(ItemIdOf(4), Decimal(1), true, {}, false), ItemType::TimeProp);
    EXPECT_EQ(mBase->RealGold(), afterTimed + Decimal(420));
    EXPECT_EQ(mBase->Gold(), shown);
    ASSERT_EQ(mAnis, std::vector<int>{1});
    // The end action only brings the counter up to date. The balance is checked again after it,
    // because adding the 420 here as well would pay the item twice.
    mAniEnds[0]();
    EXPECT_EQ(mBase->RealGold(), afterTimed + Decimal(420));
    EXPECT_EQ(mBase->Gold(), mBase->RealGold());

    EXPECT_EQ(LogicUtil::AddItem(ItemIdOf(5), Decimal(9), false, {}, false), ItemType::SpeedUp);
    // The 3 portions come from the item row, not from the count of 9.
    EXPECT_EQ(mSpeedUp->pushed, std::vector<int>{3});
    EXPECT_EQ(LogicUtil::AddItem(ItemIdOf(7), Decimal(9), false, {}, false), ItemType::MulitOutput);
    EXPECT_EQ(LogicUtil::AddItem(ItemIdOf(8), Decimal(9), false, {}, false), ItemType::KongTouGun);
    // One call each for types 7 and 8, although the count passed was 9.
    EXPECT_EQ(mSupply->outputs, 1);
    EXPECT_EQ(mSupply->guns, 1);

    // Kinds granted by their owners change nothing here.
    const std::string before = engine::DumpJson(mRec->ToJsonRaw());
    for (int type : {6, 9, 10, 11})
        EXPECT_EQ(LogicUtil::AddItem(ItemIdOf(type), Decimal(1), true, {}, false), static_cast<ItemType>(type));
    // Comparing the whole record as JSON catches a change in any field, not just in the balances.
    EXPECT_EQ(engine::DumpJson(mRec->ToJsonRaw()), before);
    EXPECT_EQ(mFlights.size(), 2u);
}

TEST_F(LogicUtilTest, WithoutAFlyEffectHeldBackGoldIsShownAtOnce)
{
    LogicUtil::FlyHandler = nullptr;
    LogicUtil::AddItem(ItemIdOf(1), Decimal(50), true, {}, false);
    // Nobody is left to call an end action, so waiting for one would hide the 50 gold for good.
    EXPECT_EQ(mBase->Gold(), Decimal(10050));
}

TEST_F(LogicUtilTest, LevelFromExperienceWalksTheCumulativeThresholds)
{
    // nextLevelExp is a running total, not the cost of one level: level 2 spans 100 to 300, so it
    // is 200 long.
    auto threeRows = std::make_shared<Configs::CfgPlayerLevel>();
    for (auto [id, next] : {std::pair{1, 100}, {2, 300}, {3, 600}}) {
        Configs::PlayerLevelData row;
        row.id = id;
        row.nextLevelExp = Decimal(next);
        threeRows->Add(std::to_string(id), row);
    }
    // A copy, so that row 4 is added to this table alone and level 3 stays the top of the other.
    auto fourRows = std::make_shared<Configs::CfgPlayerLevel>(*threeRows);
    Configs::PlayerLevelData four;
    four.id = 4;
    four.nextLevelExp = Decimal(1000);
    fourRows->Add("4", four);

    struct Case {
        std::shared_ptr<Configs::CfgPlayerLevel> table;
        int exp;
        uint32_t level;
        // Experience gained inside the level, and below it the length of the level. Both are 0 at
        // the top level.
        int within;
        int span;
        bool isMax;
    };
    // With four rows, 350 passes 100 and 300: level 3, 350 - 300 = 50 within, 600 - 300 = 300
    // long. With three rows the same 350 reaches the last row and counts as maximum. Exactly 100
    // already belongs to level 2.
    const Case cases[] = {
        {threeRows, 350, 3, 0, 0, true}, {fourRows, 350, 3, 50, 300, false}, {fourRows, 99, 1, 99, 100, false},
        {fourRows, 0, 1, 0, 100, false}, {fourRows, 100, 2, 0, 200, false},  {fourRows, 5000, 4, 0, 0, true},
    };
    for (const Case& c : cases) {
        SetLevels(c.table);
        LogicUtil::ExpResult r = LogicUtil::ComputeLevelByExp(Decimal(c.exp));
        EXPECT_EQ(r.level, c.level) << c.exp;
        EXPECT_EQ(r.exp, Decimal(c.within)) << c.exp;
        EXPECT_EQ(r.nextLevelExp, Decimal(c.span)) << c.exp;
        EXPECT_EQ(r.isMaxLevel, c.isMax) << c.exp;
    }
}

TEST_F(LogicUtilTest, SaturatingDecimalArithmetic)
{
    const Decimal max = Decimal::MaxValue;
    const Decimal half = LogicUtil::DecimalMultiply(max, Decimal::ParseOr("0.5", Decimal::Zero));
    EXPECT_EQ(half, max / Decimal(2));
    // Half of the maximum plus one, doubled, no longer fits and must stop at the maximum instead
    // of failing.
    EXPECT_EQ(LogicUtil::DecimalMultiply(half + Decimal::One, Decimal(2)), max);
    EXPECT_EQ(LogicUtil::DecimalMultiply(Decimal(3), Decimal(4)), Decimal(12));
    // Zero is tried on both sides, since a bound check that divides by an operand would break on
    // it.
    EXPECT_EQ(LogicUtil::DecimalMultiply(Decimal::Zero, max), Decimal::Zero);
    EXPECT_EQ(LogicUtil::DecimalMultiply(max, Decimal::Zero), Decimal::Zero);
    EXPECT_EQ(LogicUtil::DecimalAdd(max - Decimal(1), Decimal(5)), max);
    EXPECT_EQ(LogicUtil::DecimalAdd(max, Decimal(5)), max);
    EXPECT_EQ(LogicUtil::DecimalAdd(Decimal(2), Decimal(5)), Decimal(7));
}

TEST_F(LogicUtilTest, GunOutputAppliesAttachmentPrivilegeAndSupplyInTurn)
{
    auto weapons = std::make_shared<Configs::CfgWeapon>();
    Configs::WeaponData gun;
    gun.offline = Decimal(100);
    weapons->Add("1", gun);
    // Two guns with equal output, so that a difference between them can only come from gun 1 being
    // the equipped one.
    weapons->Add("2", gun);
    GameConfigManager::Instance().CfgWeapon = weapons;
    SeedPendants("0|300002|300003|0|0|0", "");  // two pieces of +0.1 output

    EXPECT_EQ(LogicUtil::GetGunOutput(9), Decimal::Zero);
    EXPECT_EQ(LogicUtil::GetGunBaseOutputValue(2), Decimal(100));  // not the equipped gun
    // 100 x (1 + 0.1 + 0.1) = 120. The privilege then gives 120 x 1.25 = 150, and a running supply
    // gives 150 x 5 = 750.
    EXPECT_EQ(LogicUtil::GetGunBaseOutputValue(1), Decimal(120));
    mPrivilege->up = 0.25f;
    EXPECT_EQ(LogicUtil::GetGunOutputValueWithPrivilege(1), Decimal(150));
    EXPECT_EQ(LogicUtil::GetGunOutputValueWithTotalUp(1), Decimal(150));
    mSupply->inOutput = true;
    EXPECT_EQ(LogicUtil::GetGunOutputValueWithTotalUp(1), Decimal(750));
    // Compared with a float tolerance, because 0.1 has no exact binary form.
    EXPECT_FLOAT_EQ(LogicUtil::GetCurrentMountingsTotalAddition().offline, 0.2f);
}

TEST_F(LogicUtilTest, FreeGunAndAttachmentRolls)
{
    // A best level of 2 gives no gun, 3 gives level 1, and 10 gives 5 or 6. The last is a draw,
    // hence the repeated tries.
    mMix->best = 2;
    EXPECT_EQ(LogicUtil::CreateFreeGun(), 0u);
    mMix->best = 3;
    EXPECT_EQ(LogicUtil::CreateFreeGun(), 1u);
    mMix->best = 10;
    for (int i = 0; i < 30; ++i) {
        uint32_t gun = LogicUtil::CreateFreeGun();
        EXPECT_TRUE(gun == 5u || gun == 6u) << gun;
    }

    for (int i = 0; i < 20; ++i) {
        std::vector<uint32_t> box = LogicUtil::GetMountingsBoxOutput();
        ASSERT_GE(box.size(), 1u);
        ASSERT_LE(box.size(), 3u);
        // A worth of 1 diamond marks the lowest colour, so a box holds one to three pieces of that
        // colour.
        for (uint32_t id : box) EXPECT_EQ(LogicUtil::GetDiamondNumByConvertMounting(id), 1u);
    }
    // Three pieces of worth 1 come back as a single piece of worth 3. Two pieces are not combined
    // and come back as two.
    std::vector<uint32_t> three = LogicUtil::GetVideoRewardMountings({300001, 300002, 300003});
    ASSERT_EQ(three.size(), 1u);
    EXPECT_EQ(LogicUtil::GetDiamondNumByConvertMounting(three[0]), 3u);  // one colour up
    EXPECT_EQ(LogicUtil::GetVideoRewardMountings({300004, 300005}).size(), 2u);
    EXPECT_TRUE(LogicUtil::GetVideoRewardMountings({}).empty());
    EXPECT_EQ(LogicUtil::RandomMountings(1, 9).size(), 3u);  // never more than the table holds

    // The worth triples with each colour, and a colour takes up three ids. An id outside the table
    // is worth 0.
    const std::pair<uint32_t, uint64_t> diamonds[] = {{300001, 1},  {300004, 3},  {300007, 9},
                                                      {300010, 27}, {300013, 81}, {42, 0}};
    for (auto [id, value] : diamonds) EXPECT_EQ(LogicUtil::GetDiamondNumByConvertMounting(id), value) << id;
}

TEST_F(LogicUtilTest, AttachmentsBeyondTheFreeSpaceBecomeDiamonds)
{
    EventLog& newPendant = Listen(EventName::EVENT_GET_NEW_PENDANT);
    // The text holds id_count pairs. 199 pieces leave exactly one free place, so the bag holds
    // 200.
    PlayerPendantProxy& pendant = SeedPendants("", "300002_199");
    LogicUtil::AddMountings({300001, 300004, 300013});
    EXPECT_EQ(pendant.GetPendantNum(300001), 1u);
    EXPECT_EQ(pendant.GetPendantNum(300004), 0u);
    EXPECT_EQ(pendant.GetLeftLengthToPendantFull(), 0u);
    EXPECT_EQ(newPendant.Count(), 1u);
    ASSERT_EQ(mFlights.size(), 1u);
    EXPECT_EQ(mFlights[0].type, CurrentType::Diamond);
    // 300001 took the free place. The other two were paid out at their worth: 3 + 81 = 84.
    EXPECT_EQ(mBase->RealDiamond(), 84u);

    SeedPendants("", "300002_200|300003_3");  // over full counts as no space
    LogicUtil::AddMountings({300001});
    // The reference is still good, because SeedPendants initialises the same proxy object again
    // and does not replace it.
    EXPECT_EQ(pendant.GetPendantNum(300001), 0u);
    EXPECT_EQ(newPendant.Count(), 1u);
    // The refused piece adds its worth of 1 to the 84, and no new-piece event is raised for it.
    EXPECT_EQ(mBase->RealDiamond(), 85u);
}

TEST_F(LogicUtilTest, RandomArrayIsAFairShuffleOnTheSeededSource)
{
    // Every value of the range comes first about equally often (a shuffle that never lets an
    // element stay put would never put the last value first), and a seed replays the draws.
    engine::SeededRandom seeded(2024);
    // Replaces the game's random source until the end of the test, so the counts below come out
    // the same on each run.
    engine::ScopedRandomSource swap(engine::ScopedRandomSource::Which::Game, seeded);
    std::map<int32_t, int> firsts;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int32_t> all = LogicUtil::GetRandomArray(6, 10, 16);
        ASSERT_EQ(all.size(), 6u);
        // Sorts a copy, because the first element of the drawn order is still needed for the
        // count.
        std::vector<int32_t> sorted = all;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int32_t>{10, 11, 12, 13, 14, 15}));
        ++firsts[all[0]];
    }
    ASSERT_EQ(firsts.size(), 6u);
    // 6000 draws over 6 values give 1000 each. The standard deviation is about 29, so 150 is
    // roughly five of them.
    for (const auto& [value, count] : firsts) EXPECT_NEAR(count, 1000, 150) << value;

    seeded.Seed(5);
    const std::vector<int32_t> once = LogicUtil::GetRandomArray(2, 0, 9);
    seeded.Seed(5);
    EXPECT_EQ(LogicUtil::GetRandomArray(2, 0, 9), once);
    // The upper bound is exclusive: [7, 8) holds only 7.
    EXPECT_EQ(LogicUtil::GetRandomArray(1, 7, 8), (std::vector<int32_t>{7}));
    EXPECT_TRUE(LogicUtil::GetRandomArray(0, 0, 9).empty());
    EXPECT_TRUE(LogicUtil::GetRandomArray(-2, 0, 9).empty());
}

TEST_F(LogicUtilTest, SmallUtilities)
{
    // Length is display width: a wide character counts 2, so "ab中" is 1 + 1 + 2 = 4. A question
    // mark also counts 2, which makes "a?" 3 long.
    const std::pair<const char*, int> lengths[] = {{"ab中", 4}, {"", 0}, {"a?", 3}, {"玩家12345", 9}};
    for (auto [text, length] : lengths) EXPECT_EQ(LogicUtil::StrLength(text), length) << text;

    // The bounds are given in reverse on purpose: 8 and 3 mean the same range as 3 and 8.
    std::vector<int32_t> drawn = LogicUtil::GetRandomArray(10, 8, 3);  // cut to the 5 values of [3, 8)
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_FALSE(LogicUtil::IsRepeat(drawn));
    for (int32_t v : drawn) EXPECT_TRUE(v >= 3 && v < 8);
    EXPECT_TRUE(LogicUtil::GetRandomArray(3, 4, 4).empty());
    EXPECT_TRUE(LogicUtil::IsRepeat({1, 2, 1}));

    // Player-id texts are the same functions as CastUtil's.
    for (int64_t id : {0LL, 31LL, 32LL, 1234567LL}) {
        // 31 and 32 lie on either side of the step from one base-32 digit to two. The round trip
        // below must return the same id.
        EXPECT_EQ(LogicUtil::ConvertBase32Cid(id), CastUtil::ConvertBase32Cid(id));
        EXPECT_EQ(LogicUtil::ConvertCid(LogicUtil::ConvertBase32Cid(id)), id);
    }
    // A text that cannot be read as a number answers 0.
    EXPECT_EQ(LogicUtil::BaseToLong("ZZ!"), 0);

    // The store review is marked once stage and level are past 1.
    auto kv = GameDB::Instance().PlayerKVProxy;
    LogicUtil::TryToStoreReview();
    EXPECT_EQ(kv->Get(PlayerKVProxy::KVKey::StoreReview), "");
    // Set straight in the record, which avoids the rewards and events of a real level-up.
    mRec->Stage = 2;
    mRec->CharLevel = 2;
    LogicUtil::TryToStoreReview();
    EXPECT_EQ(kv->Get(PlayerKVProxy::KVKey::StoreReview), "1");
}

}  // namespace
}  // namespace player_test
