// Gold, diamonds, experience and level, stage and the gold-mode roll.
#include "player_TestSupport.h"

#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerKVProxy.h"
#include "framework/services/EventName.h"

namespace player_test {
namespace {

using engine::Decimal;

// Drives the player's wallet through grants, costs, experience and stage changes, then compares
// three views of the outcome: the proxy's getters, the text and numbers written to the player
// record, and the events raised. The fixture starts a new player on the small level table of the
// base class, so a test begins at level 1 with 10000 gold and a lifetime gold total of 0.
// Listeners count only what is raised after they are registered, which is why some tests call
// Listen midway.
class WalletTest : public PlayerTest {
protected:
    void SetUp() override
    {
        // Must run first: it installs the level table and registers the proxies that
        // StartNewPlayer then initialises.
        PlayerTest::SetUp();
        mRec = &StartNewPlayer();
        mBase = GameDB::Instance().PlayerBaseProxy.get();
        // The hook is static and captures this fixture; the base TearDown clears it so that it
        // cannot outlive the test.
        PlayerBaseProxy::SoundPlayer = [this](const std::string& path) { mSounds.push_back(path); };
    }
    // Both pointers are borrowed, from the data manager and from GameDB, and stay usable only
    // until TearDown resets those owners.
    PlayerSimpleData* mRec = nullptr;
    PlayerBaseProxy* mBase = nullptr;
    std::vector<std::string> mSounds;
};

TEST_F(WalletTest, GoldIsFlooredWrittenAndAnnouncedOrHeldBack)
{
    EventLog& gold = Listen(EventName::EVENT_GAME_MAIN_GOLD);
    mBase->AddGold(Decimal::ParseOr("12.7", Decimal::Zero), false);
    EXPECT_EQ(mBase->RealGold(), Decimal(10012));
    EXPECT_EQ(mBase->TotalGold(), Decimal(12));
    EXPECT_EQ(mRec->GoldStr, "10012");
    EXPECT_EQ(mRec->TotalGoldStr, "12");
    EXPECT_EQ(gold.Count(), 1u);

    // With true the gold enters the real balance at once, but the shown balance stays behind by
    // the held-back part (10112 - 100 = 10012) and no event is raised until ShowFollowUpGold.
    mBase->AddGold(Decimal(100), true);
    EXPECT_EQ(gold.Count(), 1u);
    EXPECT_EQ(mBase->Gold(), Decimal(10012));
    EXPECT_EQ(mBase->RealGold(), Decimal(10112));
    EXPECT_EQ(mBase->GoldTemp(), Decimal(100));
    EXPECT_TRUE(mBase->CanCostGold(Decimal(10112)));  // held-back gold can be spent
    mBase->ShowFollowUpGold();
    EXPECT_EQ(gold.Count(), 2u);
    EXPECT_EQ(mBase->Gold(), mBase->RealGold());

    for (const char* ignored : {"0", "-5"}) mBase->AddGold(Decimal::ParseOr(ignored, Decimal::Zero), false);
    EXPECT_EQ(gold.Count(), 2u);
}

TEST_F(WalletTest, CostsStopAtZeroAndNeverTouchTheLifetimeTotal)
{
    EventLog& gold = Listen(EventName::EVENT_GAME_MAIN_GOLD);
    mBase->CostGold(Decimal(9970));
    mBase->CostGold(Decimal(50));  // 30 left
    EXPECT_EQ(mBase->RealGold(), Decimal::Zero);
    EXPECT_EQ(mRec->GoldStr, "0");
    // The 10000 gold a new player starts with is not counted as earned, so the lifetime total is
    // still 0 here.
    EXPECT_EQ(mBase->TotalGold(), Decimal::Zero);
    EXPECT_EQ(gold.Count(), 2u);
    mBase->CostGold(Decimal::Zero);  // the sound still plays, nothing else happens
    EXPECT_EQ(gold.Count(), 2u);
    EXPECT_EQ(mSounds.size(), 3u);

    EventLog& diamond = Listen(EventName::EVENT_GAME_MAIN_DIAMOND);
    mBase->AddDiamond(5, false);
    EXPECT_EQ(mRec->Gem, 5u);
    EXPECT_EQ(mRec->TotalGem, 5u);
    mBase->CostDiamond(8);  // past the balance: stops at 0 instead of wrapping
    EXPECT_EQ(mRec->Gem, 0u);
    EXPECT_EQ(mRec->TotalGem, 5u);
    EXPECT_EQ(diamond.Count(), 2u);
    EXPECT_EQ(mSounds.back(), "sounds/UI/SpendGem");

    mBase->AddDiamond(7, true);
    EXPECT_EQ(mBase->Diamond(), 0u);
    EXPECT_EQ(mBase->RealDiamond(), 7u);
    mBase->ShowFollowUp();
    EXPECT_EQ(mBase->Diamond(), 7u);
}

TEST_F(WalletTest, GoldAndLifetimeTotalSaturateAtTheDecimalMaximum)
{
    EventLog& gold = Listen(EventName::EVENT_GAME_MAIN_GOLD);
    // The starting 10000 pushes the balance 5000 past the maximum, so it is clamped, while the
    // lifetime total starts from 0 and still fits exactly.
    mBase->AddGold(Decimal::MaxValue - Decimal(5000), false);
    EXPECT_EQ(mBase->RealGold(), Decimal::MaxValue);
    EXPECT_EQ(mBase->TotalGold(), Decimal::MaxValue - Decimal(5000));
    mBase->AddGold(Decimal(10000), false);
    EXPECT_EQ(mBase->RealGold(), Decimal::MaxValue);
    EXPECT_EQ(gold.Count(), 1u);  // gold at the maximum ignores further grants
    EXPECT_EQ(mRec->GoldStr, "79228162514264337593543950335");
}

TEST_F(WalletTest, AThreeLevelJumpGrantsEachRowInOrderThenRaisesOneLevelUp)
{
    EventLog& levelUp = Listen(EventName::EVENT_GAME_LEVEL_UP);
    EventLog& exp = Listen(EventName::EVENT_GAME_MAIN_EXP);
    std::vector<std::string> order;
    PlayerBaseProxy::LevelUpCoinReporter = [&](bool isGold, double amount, double) {
        order.push_back(std::string(isGold ? "gold " : "gem ") + std::to_string(static_cast<int>(amount)));
    };
    // A second listener on the same event writes into the list the reporter fills, which shows
    // that the event comes after the last reward.
    EventManger::Instance().Register(EventName::EVENT_GAME_LEVEL_UP,
                                     EventFunc::Keyed(this, 1, [&](const engine::Args&) { order.push_back("level up"); }));
    mBase->AddExp(Decimal(650));  // 100, 300 and 600 crossed: level 1 -> 4
    EXPECT_EQ(mBase->Level(), 4u);
    ASSERT_EQ(levelUp.Count(), 1u);
    EXPECT_EQ(engine::ArgUInt(levelUp.calls[0], 0), 4u);
    // The second argument is the level before the jump, so one event covers all three levels
    // gained.
    EXPECT_EQ(engine::ArgUInt(levelUp.calls[0], 1), 1u);
    EXPECT_EQ(exp.Count(), 1u);
    // Rewards come from the rows of the levels reached, 2 to 4, at 100 x L gold and L diamonds:
    // 900 gold and 9 diamonds in total.
    const std::vector<std::string> expected = {"gold 200", "gem 2", "gold 300", "gem 3", "gold 400", "gem 4", "level up"};
    EXPECT_EQ(order, expected);
    // The rewards are in the balance but held back for the level-up pop-up.
    EXPECT_EQ(mBase->RealGold(), Decimal(10900));
    EXPECT_EQ(mBase->Gold(), Decimal(10000));
    EXPECT_EQ(mBase->DiamondTemp(), 9u);
    // Bag slots up to the row's count are unlocked.
    EXPECT_EQ(GameDB::Instance().PlayerMixProxy->GetTotalUnlockBag(), 7);
    // Thresholds are cumulative: level 4 spans 600 to 1000, so it needs 400, and 650 experience is
    // 50 into it.
    EXPECT_EQ(mBase->LevelUpNeedExp(), Decimal(400));
    EXPECT_EQ(mBase->CurrentLevelExp(), Decimal(50));
    EXPECT_EQ(mRec->CharExpStr, "650");
}

TEST_F(WalletTest, AtTheLastLevelExperienceChangesNothing)
{
    // 1200 passes the fourth threshold, 1000, and reaches level 5; the last row's 1500 need not be
    // reached for the level to count as the maximum.
    mBase->AddExp(Decimal(1200));
    EXPECT_EQ(mBase->Level(), 5u);
    EXPECT_TRUE(mBase->IsAchieveMaxLevel());
    EXPECT_EQ(mBase->LevelUpNeedExp(), Decimal::Zero);
    EXPECT_EQ(mBase->CurrentLevelExp(), Decimal::Zero);
    EventLog& exp = Listen(EventName::EVENT_GAME_MAIN_EXP);
    mBase->AddExp(Decimal(10));
    EXPECT_EQ(exp.Count(), 0u);
    EXPECT_EQ(mBase->Exp(), Decimal(1200));
}

TEST_F(WalletTest, GoldModeRollFollowsTheCounter)
{
    auto kv = GameDB::Instance().PlayerKVProxy;
    using Key = PlayerKVProxy::KVKey;
    // Stage 10 is the last one without a roll: the counter is not even written, whereas stage 11
    // starts it.
    mRec->Stage = 10;
    mBase->RandomNextLevelIsGoldMode();
    EXPECT_EQ(kv->Get(Key::RandomGoldModeProbability), "");

    mRec->Stage = 11;
    mBase->RandomNextLevelIsGoldMode();  // counter absent: a plain stage, counter 1
    EXPECT_EQ(kv->Get(Key::RandomGoldModeProbability), "1");
    EXPECT_FALSE(mBase->IsGoldModeLevel());

    kv->Set(Key::RandomGoldModeProbability, "6");  // certain from 6 on
    mBase->RandomNextLevelIsGoldMode();
    EXPECT_TRUE(mBase->IsGoldModeLevel());
    EXPECT_EQ(kv->Get(Key::RandomGoldModeProbability), "7");

    // After a gold-mode stage the next three stages are plain.
    mBase->RandomNextLevelIsGoldMode();
    // The counter restarts at -1 instead of rising to 8, and this roll is already the first plain
    // stage; the next two bring it back to 1.
    EXPECT_EQ(kv->Get(Key::RandomGoldModeProbability), "-1");
    EXPECT_FALSE(mBase->IsGoldModeLevel());
    mBase->RandomNextLevelIsGoldMode();
    mBase->RandomNextLevelIsGoldMode();
    EXPECT_FALSE(mBase->IsGoldModeLevel());
    EXPECT_EQ(kv->Get(Key::RandomGoldModeProbability), "1");

    EventLog& stage = Listen(EventName::EVENT_STAGE_UP);
    mBase->AddStage();
    EXPECT_EQ(mRec->Stage, 12u);
    EXPECT_EQ(stage.Count(), 1u);
}

}  // namespace
}  // namespace player_test
