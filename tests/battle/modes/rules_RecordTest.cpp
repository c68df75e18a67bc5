// The battle configuration and record: game types, rewards, stage gold, the daily revive
// counters, the stage-element lookup; the modes' health and score tables.

#include "tests/data/player/player_TestSupport.h"

#include "battle/modes/BattleConfig.h"
#include "battle/modes/GameModeChallenge.h"
#include "battle/modes/GameModeGold.h"
#include "battle/modes/GameModeLevel.h"
#include "battle/modes/GameModeTrain.h"
#include "battle/targets/HitTarget.h"
#include "battle/modes/PlayerBattleProxy.h"
#include "battle/scene/StageElementProxy.h"
#include "data/config/ConfigTables.h"
#include "data/config/WeaponData.h"
#include "engine/core/GameObject.h"
#include "framework/services/EventName.h"
#include "framework/services/GameEvent.h"

namespace {

using engine::Decimal;
using GT = BattleConfig::GameType;

// Tests here call Start as often as they need: each call hands the proxy a fresh BattleConfig
// through InitBattleData, while the player record stays the same. That lets one test compare what
// a new battle clears with what it keeps.
class BattleRecordTest : public player_test::PlayerTest {
protected:
    PlayerBattleProxy& Battle() { return *GameDB::Instance().PlayerBattleProxy; }
    void Start(GamePlayType play, GameModeType mode) { Battle().InitBattleData(std::make_shared<BattleConfig>(play, mode)); }
};

TEST(BattleConfigTable, GameTypeAndPredicatesFollowThePlayAndModeTypes)
{
    // limited stands for four predicates at once (limited stage, can fail, stage diamond,
    // assistance), score for two and gold for one. If a rule change makes one of the four differ
    // from the others, it needs a column of its own.
    struct Row {
        GamePlayType play;
        GameModeType mode;
        GT type;
        bool stageNum, limited, score, gold;
    };
    // Mismatched pairs, such as Stage play with Challenge mode, map to GT::None and turn the
    // limited, score and gold rules off. They still show the stage number; of these rows only
    // Challenge_Challenge hides it.
    const Row rows[] = {
        {GamePlayType::Stage, GameModeType::Level, GT::Stage_Level, true, true, false, false},
        {GamePlayType::Stage, GameModeType::Gold, GT::Stage_Gold, true, false, false, true},
        {GamePlayType::Stage, GameModeType::Challenge, GT::None, true, false, false, false},
        {GamePlayType::Challenge, GameModeType::Challenge, GT::Challenge_Challenge, false, false, true, false},
        {GamePlayType::Challenge, GameModeType::Level, GT::None, true, false, false, false},
        {GamePlayType::Challenge, GameModeType::Gold, GT::None, true, false, false, false},
    };
    for (const Row& r : rows) {
        const BattleConfig c(r.play, r.mode);
        SCOPED_TRACE(static_cast<int>(r.type));
        EXPECT_EQ(c.gameType, r.type);
        EXPECT_EQ(c.GameModeType(), r.mode);
        EXPECT_EQ(c.GamePlayType(), r.play);
        EXPECT_EQ(c.IsShowStageNum(), r.stageNum);
        EXPECT_EQ(c.IsLimitedStage(), r.limited);
        EXPECT_EQ(c.IsCanFailed(), r.limited);
        EXPECT_EQ(c.IsCanGetStageDiamond(), r.limited);
        EXPECT_EQ(c.IsCanShowAssistance(), r.limited);
        EXPECT_EQ(c.IsShowScore(), r.score);
        EXPECT_EQ(c.IsGetRewardByDestoryTargetBoss(), r.score);
        EXPECT_EQ(c.IsShowOnlyOncePrepare(), r.gold);
    }
}

TEST(BattleStageGold, SinglePrecisionKeptToSevenDigitsAndSaturating)
{
    // The rows fit 100 x stage^4: 2 gives 100 x 16 = 1600, and 37 gives 37^4 = 1874161, seven
    // digits that survive whole, so 187416100. For 6000000 the product would be about 1.296e29,
    // above the largest Decimal, so the result stops at that maximum instead of overflowing.
    const std::pair<int, const char*> cases[] = {
        {1, "100"},
        {2, "1600"},
        {5, "62500"},
        {10, "1000000"},
        {37, "187416100"},
        {100, "10000000000"},
        {6000000, "79228162514264337593543950335"},
    };
    // Compared as text, so each digit of the result has to match and no rounding is forgiven.
    for (const auto& [stage, gold] : cases) EXPECT_EQ(PlayerBattleProxy::StageSuccessGold(stage).ToString(), gold) << stage;
}

TEST_F(BattleRecordTest, LevelBattlesPayTheStageRewardWhateverWasCollected)
{
    PlayerSimpleData& rec = StartNewPlayer();
    rec.Stage = 10;
    Start(GamePlayType::Stage, GameModeType::Level);
    // Loot that a level battle must ignore; 777 and 9 are chosen so that neither could lead to the
    // rewards expected below.
    Battle().BattleGold = Decimal(777);
    Battle().BattleDiamond = 9;
    // Stage 10 pays 100 x 10^4 = 1000000, and the argument multiplies it by 3. The diamonds work
    // the same way: 6 is 3 x 2, not a multiple of the 9 collected.
    EXPECT_EQ(Battle().GetGoldReward(3).ToString(), "3000000");
    EXPECT_EQ(Battle().GetDiamondReward(3), 6u);
    Start(GamePlayType::Stage, GameModeType::Gold);
    // Read before any loot is set, so the zero shows both that InitBattleData dropped the 777 and
    // that a gold battle does not fall back on the stage reward.
    EXPECT_EQ(Battle().GetGoldReward(2), Decimal(0)) << "a new battle clears the loot";
    Battle().BattleGold = Decimal(250);
    Battle().BattleDiamond = 4;
    // In a gold battle the loot is the base: 2 x 250 = 500 gold and 2 x 4 = 8 diamonds.
    EXPECT_EQ(Battle().GetGoldReward(2), Decimal(500));
    EXPECT_EQ(Battle().GetDiamondReward(2), 8u);
    EXPECT_EQ(Battle().CurStage(), 10);
    EXPECT_TRUE(Battle().IsInBattle());
}

TEST_F(BattleRecordTest, RevivesAreCappedPerDayAndPerBattleAndClearedAfterMidnight)
{
    PlayerSimpleData& rec = StartNewPlayer();
    // A new record (reset time 0) is reset by the first check, stamped with now.
    EXPECT_EQ(rec.ReviveRefreshTime, DateTimeUtil::GetUnixTimestampByDateTime(engine::DateTime::Now()));
    Start(GamePlayType::Stage, GameModeType::Level);
    // One below the cap of 20, so a single AddReviveNum crosses it.
    rec.DailyStageReviveNum = 19;
    EXPECT_TRUE(Battle().CanReviveByGameType());
    // AddReviveNum picks its counter by the running battle: here it raises DailyStageReviveNum,
    // and in the challenge further down DailyChallengeReviveNum.
    Battle().AddReviveNum();
    EXPECT_EQ(rec.DailyStageReviveNum, 20);
    EXPECT_FALSE(Battle().CanReviveByGameType()) << "the 20th revive of the day is the last";
    Start(GamePlayType::Stage, GameModeType::Gold);
    // Back to zero, so the refusal below can only come from the gold mode and not from a spent
    // daily allowance.
    rec.DailyStageReviveNum = 0;
    EXPECT_FALSE(Battle().CanReviveByGameType()) << "a gold battle never revives";

    Start(GamePlayType::Challenge, GameModeType::Challenge);
    EXPECT_TRUE(Battle().CanReviveByGameType());
    Battle().AddReviveNum();
    Battle().AddReviveNum();
    EXPECT_FALSE(Battle().CanReviveByGameType()) << "two per challenge, whatever the day's count";
    EXPECT_EQ(rec.DailyChallengeReviveNum, 2);

    // The next local midnight clears both counters at the first check after it.
    rec.DailyStageReviveNum = 20;
    // The host clock takes UTC ticks while the day changes at local midnight, hence the
    // conversion. At 23:59 the stamp still belongs to the same local day, so nothing is reset;
    // five seconds past midnight is enough for a reset.
    mHost->SetUtcNowTicks(player_test::UtcTicksOfLocal(2024, 3, 10, 23, 59, 0));
    EXPECT_FALSE(Battle().CheckIsRefreshReviveNum());
    mHost->SetUtcNowTicks(player_test::UtcTicksOfLocal(2024, 3, 11, 0, 0, 5));
    // The check is also the reset: the call that returns true clears both counters and renews the
    // stamp, which is why the repeated call below returns false at the same clock time.
    EXPECT_TRUE(Battle().CheckIsRefreshReviveNum());
    EXPECT_EQ(rec.DailyStageReviveNum, 0);
    EXPECT_EQ(rec.DailyChallengeReviveNum, 0);
    EXPECT_FALSE(Battle().CheckIsRefreshReviveNum()) << "once per day";
}

TEST_F(BattleRecordTest, OnlyAStageWonWithoutTheMultiplierCountsForThePopUpVideos)
{
    StartNewPlayer();
    // Listen hands back a recorder by reference, which goes on counting while the cases run.
    auto& single = Listen(EventName::EVENT_STAGE_SUCCESS_WITH_SINGLE_REWARD);
    const struct {
        GamePlayType play;
        GameModeType mode;
        bool isDouble;
        size_t raised;
    } cases[] = {
        {GamePlayType::Stage, GameModeType::Level, false, 1},
        {GamePlayType::Stage, GameModeType::Gold, false, 1},
        {GamePlayType::Stage, GameModeType::Level, true, 0},
        {GamePlayType::Challenge, GameModeType::Challenge, false, 0},
    };
    for (const auto& c : cases) {
        // The recorder adds up over all cases, so each one is judged by the difference from this
        // count.
        const size_t before = single.Count();
        Start(c.play, c.mode);
        Battle().isGetDoubleReward = c.isDouble;
        // The ratio is 3 in every case, yet the counts differ: the event depends on
        // isGetDoubleReward and the play type, not on the ratio.
        Battle().MultipleRewardRatio = 3;
        Battle().QuitGamePlaySendInfo();
        EXPECT_EQ(single.Count() - before, c.raised) << static_cast<int>(c.mode) << " " << c.isDouble;
    }
    // Starting a battle keeps what spans battles.
    Battle().isPrevGameLevelFail = true;
    // Both flags are set before the next Start on purpose. In the director tests
    // isPrevGameLevelFail is likewise set ahead of StartBattle and makes the first sub-level wait,
    // so clearing it with the loot would lose that hold.
    Battle().isWillToChallengeByFree = true;
    Start(GamePlayType::Stage, GameModeType::Level);
    EXPECT_TRUE(Battle().isPrevGameLevelFail);
    EXPECT_TRUE(Battle().isWillToChallengeByFree);
    EXPECT_EQ(Battle().MultipleRewardRatio, 3u);
    EXPECT_FALSE(Battle().isGetDoubleReward);
}

TEST_F(BattleRecordTest, StageElementRowsHoldClosedAndOpenRanges)
{
    auto table = std::make_shared<Configs::CfgStageElement>();
    // The first two numbers are the stage range, inclusive at both ends; -1 as the upper end
    // leaves it open. The fourth is obstacleIdEnd, which differs in each row (2, 5, 10) and so
    // tells which row was found.
    table->mDataList = {{1, 9, 1, 2, 1, 1}, {10, 99, 1, 5, 1, 4}, {100, -1, 1, 10, 1, 8}};
    GameConfigManager::Instance().CfgStageElement = table;
    StartNewPlayer();
    const StageElementProxy& proxy = *GameDB::Instance().StageElementProxy;
    // Stage 0 lies below the first row, and the lookup answers nullptr instead of the nearest row,
    // so a caller has to check before using the result.
    EXPECT_EQ(proxy.GetStyleData(Decimal(0)), nullptr);
    // 9 and 10 are the two sides of one border: the closed upper end belongs to the first row, and
    // the next stage already to the second.
    EXPECT_EQ(proxy.GetStyleData(Decimal(9))->obstacleIdEnd, 2);
    EXPECT_EQ(proxy.GetStyleData(Decimal(10))->obstacleIdEnd, 5);
    EXPECT_EQ(proxy.GetStyleData(Decimal(5000000))->obstacleIdEnd, 10);
}

class ModeTableTest : public BattleRecordTest {
protected:
    void InstallTables() override
    {
        // The base tables go in first; only then is CfgWeapon replaced, so the rows below are the
        // ones the modes see.
        BattleRecordTest::InstallTables();
        auto weapons = std::make_shared<Configs::CfgWeapon>();
        for (int g = 1; g <= 5; ++g) {
            Configs::WeaponData row;
            row.id = g;
            // Gun 5 starts at level 1 and the others at 3. The start level feeds _fixLevel in the
            // challenge and gold modes, so changing it shifts the expected values of the
            // equipped-gun test.
            row.startLevelCount = g == 5 ? 1 : 3;
            weapons->Add(std::to_string(g), row);
        }
        GameConfigManager::Instance().CfgWeapon = weapons;
    }
    /// A target of a type, made in code (its health comes from the mode at its first frame).
    HitTarget* Target(const std::string& type)
    {
        engine::GameObject* go = engine::GameObject::Create("t");
        auto* t = go->AddComponent<HitTarget>();
        t->SetTargetType(type);
        return t;
    }
};

TEST_F(ModeTableTest, HealthOfEachModeByTypeWithItsHalfPointFloor)
{
    StartNewPlayer();
    // Stage 2: f = 1.0155 x 1.3; the stored value is formula + 0.5.
    GameModeLevel stage2(2);
    // With f = 1.32015 the type factors are 2 for normal, 10 for boss, 1 for bonus and 3 for an
    // obstacle: 2 x 1.32015 + 0.5 = 3.1403, and 10 x 1.32015 + 0.5 = 13.7015.
    EXPECT_NEAR(stage2.GetTargetHP(Target("normal")), 3.1403f, 1e-3f);
    EXPECT_NEAR(stage2.GetTargetHP(Target("boss")), 13.7015f, 1e-3f);
    EXPECT_NEAR(stage2.GetTargetHP(Target("bonus")), 1.8201f, 1e-3f);
    EXPECT_NEAR(stage2.GetTargetHP(nullptr), 3.1403f, 1e-3f) << "no target counts as normal";
    EXPECT_NEAR(stage2.GetObstacleHP(), 4.4604f, 1e-3f);
    EXPECT_NEAR(stage2.GetBoxTargetHP(nullptr), 3.1403f, 1e-3f);
    // Disposing takes the mode's handlers off the event bus and ends its time as the current mode
    // before the next ones are built.
    stage2.Dispose();
    GameModeLevel s1140(1140), s2000(2000);
    EXPECT_EQ(s1140.GetTargetHP(nullptr), s2000.GetTargetHP(nullptr)) << "difficulty stops at stage 1140";
    // One stage below the cap must still be weaker, which places the stop exactly at 1140 and not
    // earlier.
    EXPECT_GT(s1140.GetTargetHP(nullptr), GameModeLevel(1139).GetTargetHP(nullptr));
    GameModeTrain train;
    // Training fits the same formula with f = 1.1: 2 x 1.1 + 0.5 = 2.7 for a normal target and 3 x
    // 1.1 + 0.5 = 3.8 for an obstacle.
    EXPECT_NEAR(train.GetTargetHP(Target("normal")), 2.7f, 1e-4f);
    EXPECT_NEAR(train.GetObstacleHP(), 3.8f, 1e-4f);
    EXPECT_EQ(train.GetBoxTargetHP(nullptr), 1.0f) << "the base chest health, floored at 1";
}

TEST_F(ModeTableTest, ChallengeAndGoldTakeTheirDifficultyFromTheEquippedGun)
{
    StartNewPlayer();
    GameModeChallenge challenge;
    // Construction takes the levels from the equipped gun; the test overwrites them so that the
    // numbers below do not depend on the weapon table. At L = 1 the difficulty is 1, which leaves
    // the bare type factors plus 0.5.
    challenge._fixLevel = 0;  // L = 1
    EXPECT_NEAR(challenge.GetTargetHP(Target("normal")), 2.5f, 1e-5f);
    EXPECT_NEAR(challenge.GetTargetHP(Target("bonus")), 1.5f, 1e-5f);
    EXPECT_NEAR(challenge.GetTargetHP(Target("boss")), 10.5f, 1e-5f);
    EXPECT_NEAR(challenge.GetObstacleHP(), 3.5f, 1e-5f);
    challenge._weaponLevel = 5;
    // The base score is 5 here, and the types weigh as they do for health: 2 x 5 for normal, 1 x 5
    // for bonus, 10 x 5 for boss.
    EXPECT_EQ(challenge.GetTargetScore(Target("normal")), 10);
    EXPECT_EQ(challenge.GetTargetScore(Target("bonus")), 5);
    EXPECT_EQ(challenge.GetTargetScore(Target("boss")), 50);
    challenge._fixLevel = 2;
    challenge.gameLevel = 3;  // b = 5 x (2 + 3 - 1)
    // b = 5 x 4 = 20, and a normal target counts twice that.
    EXPECT_EQ(challenge.GetTargetScore(Target("normal")), 40);
    challenge.Dispose();

    // The equipped gun (level 1 equips by default) starts at level 3: the challenge one lower.
    GameModeChallenge fromGun;
    GameModeGold gold;
    EXPECT_EQ(fromGun._fixLevel, 2);
    EXPECT_EQ(gold._fixLevel, 3);
    EXPECT_EQ(gold._weaponLevel, fromGun._weaponLevel);
    // L is _fixLevel + 1 in both new modes, so 4 for gold and 3 for the challenge. Gold ignores
    // even the boss factor of 10; the challenge is compared on a bonus target, whose factor is 1,
    // so the bare difficulty shows.
    EXPECT_EQ(gold.GetTargetHP(Target("boss")), GameModeChallenge::Difficulty(4) + 0.5f) << "no type factor";
    EXPECT_EQ(fromGun.GetTargetHP(Target("bonus")), GameModeChallenge::Difficulty(3) + 0.5f);
    EXPECT_EQ(gold.GetHitTargetType(3), "bonus");
    EXPECT_EQ(fromGun.GetHitTargetType(1), "bonus");
    EXPECT_EQ(fromGun.GetHitTargetType(3), "boss");
    // A sub-level index past the boss gives "invalid" and does not wrap round or repeat the last
    // type.
    EXPECT_EQ(fromGun.GetHitTargetType(4), "invalid");
}

TEST_F(ModeTableTest, TheNewestModeIsCurrentUntilItIsDisposed)
{
    StartNewPlayer();
    auto level = std::make_unique<GameModeLevel>(3);
    EXPECT_EQ(GameModeBase::instance(), level.get());
    EXPECT_EQ(level->GetHitTargetType(3), "normal");
    // Indexes count from 0, so with five sub-levels index 4, the boss, is the last.
    EXPECT_EQ(level->GetHitTargetType(4), "boss");
    EXPECT_EQ(level->GetSubLevelCount(), 5);
    EXPECT_TRUE(level->IsAllowFire());
    EXPECT_TRUE(level->IsAllowAim());
    // Taken while the mode is alive, so the comparison after Dispose proves that exactly one
    // SUB_LEVEL_BEGIN handler was removed, whoever else listens.
    const int before = EventManger::Instance().HandlerCount(GameEvent::SUB_LEVEL_BEGIN);
    level->Dispose();
    EXPECT_EQ(GameModeBase::instance(), nullptr) << "a disposed mode no longer answers";
    EXPECT_EQ(EventManger::Instance().HandlerCount(GameEvent::SUB_LEVEL_BEGIN), before - 1);
    EXPECT_EQ(EventManger::Instance().HandlerCount(GameEvent::LEVEL_FINISH), 0);
    // Destroying a mode that was already disposed must leave the current-mode pointer empty.
    level.reset();
    EXPECT_EQ(GameModeBase::instance(), nullptr);
}

}  // namespace
