// Free uses counted per calendar day and the midnight refresh.
#include "data/player/PlayerChallengeProxy.h"
#include "data/player/PlayerFreeGoldProxy.h"
#include "player_TestSupport.h"

#include "framework/services/EventName.h"

namespace player_test {
namespace {

class DailyTest : public PlayerTest {
protected:
    /// Restarts the host at a local wall-clock time with half-second frames.
    void StartAt(int h, int mi, int s)
    {
        engine::Runtime::Reset();
        MakeHost(UtcTicksOfLocal(2024, 3, 10, h, mi, s), 0.5);
    }
};

TEST_F(DailyTest, MidnightRaisesTheRefreshOnceFromEachCounterAndReopensTheFreeUse)
{
    StartAt(23, 59, 0);
    StartNewPlayer();
    auto challenge = GameDB::Instance().PlayerChallengeProxy;
    challenge->UseFreeCnt();
    EXPECT_FALSE(challenge->IsCanUseFreeCnt());
    EventLog& refresh = Listen(EventName::EVENT_ZERO_REFRESH);

    mHost->StepSeconds(60.0);  // 23:59:00 -> 00:00:00
    EXPECT_EQ(refresh.Count(), 0u);
    mHost->StepSeconds(1.5);  // past 00:00:01
    EXPECT_EQ(refresh.Count(), 2u);
    EXPECT_EQ(challenge->AlreadUseTime(), 0u);
    EXPECT_TRUE(challenge->IsCanUseFreeCnt());

    // The timer is re-armed for the following midnight, and Uninit cancels it.
    GameDB::Instance().Uninit();
    mHost->SetFrameTime(60.0);
    mHost->StepSeconds(24 * 3600.0);
    EXPECT_EQ(refresh.Count(), 2u);
}

TEST_F(DailyTest, AnEarlierDaysCountIsClearedAtStartAndOnlyWhenLookedAt)
{
    StartAt(23, 59, 30);
    ClientDataManager::Instance().InitNewPlayer();
    PlayerSimpleData& rec = *ClientDataManager::Instance().SimpleData;
    rec.FreeGoldUseCnt = 20;
    rec.FreeGoldUseTime = engine::DateTime(2024, 3, 9, 18, 0, 0, engine::DateTimeKind::Local);
    rec.ChallengeUseCnt = 1;
    rec.ChallengeUseTime = engine::DateTime(2024, 3, 11, 9, 0, 0, engine::DateTimeKind::Local);  // clock set back
    GameDB::Instance().Init();
    auto freeGold = GameDB::Instance().PlayerFreeGoldProxy;
    EXPECT_EQ(freeGold->AlreadUseTime(), 0u);
    EXPECT_EQ(GameDB::Instance().PlayerChallengeProxy->AlreadUseTime(), 0u);

    // Twenty uses today, then the second after midnight before the timer has fired.
    for (int i = 0; i < 20; ++i) freeGold->UseFreeCnt();
    EXPECT_FALSE(freeGold->IsHaveFreeGold());
    mHost->StepSeconds(30.5);
    EXPECT_FALSE(freeGold->IsHaveFreeGold());  // reads the stored count
    EXPECT_TRUE(freeGold->IsCanUseFreeCnt());  // looks at the day first
    EXPECT_TRUE(freeGold->IsHaveFreeGold());
}

TEST_F(DailyTest, AUseOfTheSameDayOfAnotherMonthIsNotToday)
{
    StartAt(10, 0, 0);
    StartNewPlayer();
    auto challenge = GameDB::Instance().PlayerChallengeProxy;
    challenge->UseFreeCnt();
    ASSERT_FALSE(challenge->IsCanUseFreeCnt());

    // The same day and hour of the next month: a new day, the free use is back.
    GameDB::Instance().Uninit();
    mHost->SetFrameTime(3600.0);
    mHost->StepSeconds(31 * 24 * 3600.0);  // 2024-03-10 -> 2024-04-10
    GameDB::Instance().Init();
    challenge = GameDB::Instance().PlayerChallengeProxy;
    EXPECT_EQ(challenge->AlreadUseTime(), 0u);
    EXPECT_TRUE(challenge->IsCanUseFreeCnt());
}

TEST_F(DailyTest, ChallengeOpensAtStageTen)
{
    PlayerSimpleData& rec = StartNewPlayer();
    auto challenge = GameDB::Instance().PlayerChallengeProxy;
    for (auto [stage, open] : {std::pair{1u, false}, {9u, false}, {10u, true}, {11u, true}}) {
        rec.Stage = stage;
        EXPECT_EQ(challenge->IsUnlockChallenge(), open) << stage;
    }
    EXPECT_TRUE(challenge->IsCanUseFreeCnt());
    challenge->UseFreeCnt();
    EXPECT_FALSE(challenge->IsCanUseFreeCnt());
}

}  // namespace
}  // namespace player_test
