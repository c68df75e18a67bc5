// The chest roll: the weighted draw over the reward rows, the muzzle-effect candidates (never one
// already unlocked or given by the sign-in calendar) and the amounts.

#include "econ_OffersFixture.h"

#include <map>

#include "battle/modes/PlayerBattleProxy.h"
#include "data/config/AppConst.h"
#include "engine/core/RandomSource.h"

namespace {

using econ_test::OffersTest;
using engine::Decimal;
using Kind = TreasureChestItemType;

// Runs the chest roll against a fixed reward table. The table is a static that outlives each test,
// so the fixture keeps a copy and puts it back afterwards.
class ChestTest : public OffersTest {
protected:
    void SetUp() override
    {
        OffersTest::SetUp();
        mSavedRows = AppConst::TreasureChestProbaility;
        // Each row is kind, weight, amount. The weights add up to 100, so each reads as a
        // percentage. The last row has weight 0 and the odd amount 999, which would show up if it
        // were ever drawn.
        AppConst::TreasureChestProbaility = {{Kind::Gold, 40, 2.0f}, {Kind::Diamond, 20, 30.0f}, {Kind::Supply, 20, 2.0f},
                                             {Kind::Fx, 10, 1.0f},   {Kind::Pendant, 10, 0.0f},  {Kind::Diamond, 0, 999.0f}};
    }
    void TearDown() override
    {
        AppConst::TreasureChestProbaility = mSavedRows;
        OffersTest::TearDown();
    }
    std::map<Kind, int> Roll(int times)
    {
        std::map<Kind, int> seen;
        // A kind gets a key only once it is drawn, which lets a test use count() to prove that a
        // kind never came.
        for (int i = 0; i < times; ++i) ++seen[Chest().GetRandomReward().first];
        return seen;
    }
    std::vector<TreasureChestRandomProbabilityItem> mSavedRows;
};

TEST_F(ChestTest, EffectCandidatesLeaveOutUnlockedAndCalendarEffects)
{
    StartPlayer();
    EXPECT_EQ(Chest().GetAllFxInItemBase(), (std::vector<int32_t>{200001, 200002, 200003, 200004}));
    EXPECT_EQ(Chest().GetAllFxInSignInReward(), (std::vector<int32_t>{200004}));
    // 200001 is the effect every player starts with.
    EXPECT_EQ(Chest().GetCanRandomFxList(), (std::vector<int32_t>{200002, 200003}));

    Chest().GetRandomReward();
    EXPECT_EQ(Chest().FxRandomList(), (std::vector<int32_t>{200002, 200003}));
    std::map<int32_t, int> drawn;
    // Drawing does not use an id up: both keep coming over 200 draws until RemoveFxIdFromList
    // takes one out. With the list empty the answer is 0.
    for (int i = 0; i < 200; ++i) ++drawn[Chest().GetUnlockFxId()];
    EXPECT_EQ(drawn.size(), 2u);
    EXPECT_GT(drawn[200002], 0);
    EXPECT_GT(drawn[200003], 0);
    Chest().RemoveFxIdFromList(200002);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Chest().GetUnlockFxId(), 200003);
    Chest().RemoveFxIdFromList(200003);
    EXPECT_EQ(Chest().GetUnlockFxId(), 0);
}

TEST_F(ChestTest, TheDrawFollowsTheWeightsAndLeavesOutEffectsWhenNoneIsLeft)
{
    StartPlayer();
    // At 5000 rolls the standard deviation of a 0.4 share is about 0.007, so the 0.025 tolerance
    // leaves more than three deviations.
    const int times = 5000;
    std::map<Kind, int> seen = Roll(times);
    const std::map<Kind, double> share = {
        {Kind::Gold, 0.4}, {Kind::Diamond, 0.2}, {Kind::Supply, 0.2}, {Kind::Fx, 0.1}, {Kind::Pendant, 0.1}};
    for (const auto& [kind, p] : share) {
        EXPECT_NEAR(seen[kind] / static_cast<double>(times), p, 0.025) << static_cast<int>(kind);
    }

    // Every effect a chest may give is unlocked: the effect row drops out of the draw.
    Mix().SetUnlockWeaEff("200002");
    Mix().SetUnlockWeaEff("200003");
    seen = Roll(times);
    EXPECT_EQ(seen.count(Kind::Fx), 0u);
    // Without the effect row the weights total 90, so gold's share rises from 40/100 to 40/90.
    EXPECT_NEAR(seen[Kind::Gold] / static_cast<double>(times), 4.0 / 9.0, 0.025);
    EXPECT_EQ(Chest().GetUnlockFxId(), 0);
}

/// Answers every draw of Range(0, sum) with one chosen value.
class ScriptedDraw : public engine::RandomSource {
public:
    void Set(int draw, int sum)
    {
        // Aims at the middle of the draw's slice of the 32-bit range, so the rounding down cannot
        // slip into the slice below. Draw 39 of 100 gives 39.5/100 of 2^32, and multiplying by 100
        // and keeping the high word returns 39. The draw must be below the sum, or the value no
        // longer fits 32 bits.
        mValue = static_cast<uint32_t>(((static_cast<uint64_t>(draw) << 32) + (1ull << 31)) / sum);
    }
    uint32_t NextUInt() override { return mValue; }

private:
    uint32_t mValue = 0;
};

TEST_F(ChestTest, EachDrawTakesTheRowWhoseIntervalHoldsIt)
{
    StartPlayer();
    ScriptedDraw draw;
    // Declared after the draw it refers to, so it is destroyed first.
    engine::ScopedRandomSource scoped(engine::ScopedRandomSource::Which::Game, draw);
    struct Interval {
        int first, last;
        Kind kind;
    };
    // The sum must equal the total weight still in play, because Set scales the draw by it.
    auto check = [&](int sum, const std::vector<Interval>& intervals) {
        for (const Interval& in : intervals) {
            // Both ends are inclusive. Testing each end and its inner neighbour catches a border
            // that is off by one.
            for (int d : {in.first, in.first + 1, in.last - 1, in.last}) {
                draw.Set(d, sum);
                EXPECT_EQ(Chest().GetRandomReward().first, in.kind) << "draw " << d << " of " << sum;
            }
        }
    };
    // Weights 40, 20, 20, 10, 10 and a row of weight 0 that is never drawn.
    check(
        100,
        {{0, 39, Kind::Gold}, {40, 59, Kind::Diamond}, {60, 79, Kind::Supply}, {80, 89, Kind::Fx}, {90, 99, Kind::Pendant}});
    // No effect left to give: its interval goes, the later rows move down.
    Mix().SetUnlockWeaEff("200002");
    Mix().SetUnlockWeaEff("200003");
    // The pendant row moves from 90-99 down to 80-89.
    check(90, {{0, 39, Kind::Gold}, {40, 59, Kind::Diamond}, {60, 79, Kind::Supply}, {80, 89, Kind::Pendant}});
}

TEST_F(ChestTest, AmountsByKindAndTheGoldOfAGunFourLevelsBelowTheBest)
{
    PlayerSimpleData& rec = StartPlayer([](PlayerSimpleData& r) { r.MyGunMaxLevel = 3; });
    const Decimal stageGold = GameDB::Instance().PlayerBattleProxy->GetStageSuccessGold();
    // Best 3: level max(3 - 4, 1) = 1, price 1000, times 2, plus the stage's gold.
    EXPECT_EQ(Chest().GetGoldRewardNum(2.0f), Decimal(2000) + stageGold);
    // Best 10 gives level 10 - 4 = 6 at price 6000, so 1.5 times is 9000 and 0.1 times is 600.
    rec.MyGunMaxLevel = 10;
    EXPECT_EQ(Chest().GetGoldRewardNum(1.5f), Decimal(9000) + stageGold);
    EXPECT_EQ(Chest().GetGoldRewardNum(0.1f), Decimal(600) + stageGold);  // the float's text, exactly

    std::map<Kind, Decimal> amounts;
    for (int i = 0; i < 300; ++i) {
        auto [kind, amount] = Chest().GetRandomReward();
        amounts[kind] = amount;
    }
    // Checked before the lookups below, since operator[] would add a missing kind. Missing a 10%
    // row in 300 rolls is practically impossible.
    ASSERT_EQ(amounts.size(), 5u);
    EXPECT_EQ(amounts[Kind::Gold], Decimal(12000) + stageGold);
    EXPECT_EQ(amounts[Kind::Diamond], Decimal(30));  // the zero-weight row is never drawn
    EXPECT_EQ(amounts[Kind::Supply], Decimal(2));
    EXPECT_EQ(amounts[Kind::Fx], Decimal(1));
    // The pendant row's own amount is 0, yet the roll reports one piece.
    EXPECT_EQ(amounts[Kind::Pendant], Decimal(1));
}

TEST_F(ChestTest, TheSameSeedRollsTheSameChests)
{
    StartPlayer();
    auto sequence = [this] {
        // Seeding inside the lambda starts both runs from the same state.
        engine::RandomSource::SeedGame(42);
        std::vector<std::pair<int, int32_t>> out;
        for (int i = 0; i < 40; ++i) {
            const int kind = static_cast<int>(Chest().GetRandomReward().first);
            // The effect draw is recorded too, so the comparison covers both kinds of draw in
            // turn.
            out.emplace_back(kind, Chest().GetUnlockFxId());
        }
        return out;
    };
    EXPECT_EQ(sequence(), sequence());
}

}  // namespace
