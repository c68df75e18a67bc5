// The task book in the booted game: the saved day read back, counting from the game's events,
// claims, the daily draw and its weights, the day change, the red dot and the two leaderboard
// values at the peer.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "activities/task/PlayerTaskProxy.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/net/NetSender.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/SeededRandom.h"
#include "engine/platform/HeadlessHost.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "server/GameServer.h"
#include "tests/server/TestClient.h"
#include "tests/support/EventRecorder.h"
#include "tests/activities/task/task_Support.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::Rec;
using engine::Decimal;
using gametest::EventRecorder;
using Info = PlayerTaskProxy::TaskInfo;
using tasktest::kMarch10;
using tasktest::SeedRecord;

PlayerTaskProxy& Book()
{
    return *GameDB::Instance().PlayerTaskProxy;
}
PlayerMixProxy& Mix()
{
    return *GameDB::Instance().PlayerMixProxy;
}

/// A board with two level-4 guns in slots 0 and 1 (slot 2 and 3 empty, all four unlocked).
const char* kTwoFours =
    "0,4,0,True|1,4,0,True|2,0,0,True|3,0,0,True|4,0,0,False|5,0,0,False|6,0,0,False|"
    "7,0,0,False|8,0,0,False|9,0,0,False|10,0,0,False|11,0,0,False";

/// The saved day of the task book's main case: six tasks one short of their targets.
void SeedDay(PlayerSimpleData& r)
{
    r.GuideStep = 5;
    r.Stage = 12;
    r.MyGunMaxLevel = 6;
    r.BagItemsStr = kTwoFours;
    r.DailyRefreshTime = kMarch10 + 3600;
    r.DailyTaskIDList = std::string("1001|1003|1005|1010|1011|1012");
    r.DailyTaskDoneList = std::string("");
    r.TaskDailyData = std::string("29|2|2999|0|0");
    r.TaskTotalData = std::string("29|2|2999|0|0");
    r.TaskDailyMixData = std::string("5,4");
    r.TaskTotalMixData = std::string("5,4");
    r.TotalGoldStr = "5000";
    r.DailyFirstTotalGold = std::string("5000");
    r.TotalGem = 0;
    r.DailyFirstTotalDiamond = std::string("0");
}

std::vector<uint32_t> Ids(const std::vector<Info>& list)
{
    std::vector<uint32_t> ids;
    for (const Info& info : list) ids.push_back(info.first);
    return ids;
}

std::vector<uint32_t> States(const std::vector<Info>& list)
{
    std::vector<uint32_t> states;
    for (const Info& info : list) states.push_back(info.second);
    return states;
}

/// Saves as a pause does; the record's task texts are then those the book handed over.
void SaveByPause(gametest::GameWorld& world)
{
    world.host().Pause();
    world.RunFrames(2);
    world.host().Resume();
    world.RunFrames(2);
}

/// The score of the first board entry a second device sees on a board, -1 without entries.
int64_t TopScoreAtPeer(gametest::GameWorld& world, int rankType)
{
    servertest::TestClient client(world.peer()->port(), "/server/", "task-book-observer");
    client.Login();
    const servertest::Json reply =
        client.Send("GET_RANK", {{"Uid", 0}, {"CharLevel", 1}, {"top", 50}, {"step", 50}, {"rankType", rankType}});
    if (!reply.contains("data") || !reply["data"].contains("infos") || reply["data"]["infos"].empty()) return -1;
    const auto& score = reply["data"]["infos"][0]["score"];
    return score.is_string() ? std::stoll(score.get<std::string>()) : score.get<int64_t>();
}

}  // namespace

TEST(TaskBook, ASecondStartOnOneDayKeepsTheDayAndCountsWhatThePlayerDoes)
{
    gametest::GameWorld world;
    SeedRecord(SeedDay);
    ASSERT_TRUE(world.BootToHall());

    // The same six tasks come back, all one short.
    EXPECT_EQ(Book().DailyIdList(), (std::vector<uint32_t>{1001, 1003, 1005, 1010, 1011, 1012}));
    EXPECT_EQ(States(Book().GetDailyTaskList(false)), (std::vector<uint32_t>(6, 3)));
    EXPECT_EQ(Book().GetMixNumByLevel(5, TaskType::Daily), 4u);

    EventRecorder tips(EventName::EVENT_TASK_TIP);
    Mix().MixSameGun(0, 1);  // one merge into level 5
    EventManger::Instance().Trigger(EventName::EVENT_STAGE_SUCCESS, {engine::Value(13u)});
    EventManger::Instance().Trigger(EventName::EVENT_CHALLENGE_SCORE, {engine::Value(3000u)});
    LogicUtil::AddItem(static_cast<int32_t>(AppConst::GoldId), Decimal(20000), false, {}, false);
    LogicUtil::AddItem(static_cast<int32_t>(AppConst::DiamondId), Decimal(30), false, {}, false);

    const std::vector<Info>& daily = Book().GetDailyTaskList(true);
    EXPECT_EQ(Ids(daily), (std::vector<uint32_t>{1001, 1003, 1005, 1010, 1011, 1012}));
    EXPECT_EQ(States(daily), (std::vector<uint32_t>(6, 1)));
    Book().CheckTaskTip();
    ASSERT_FALSE(tips.calls.empty());
    EXPECT_TRUE(engine::ArgBool(tips.calls.back(), 0));
    EXPECT_FALSE(engine::ArgBool(tips.calls.back(), 1));

    SaveByPause(world);
    EXPECT_EQ(Rec().TaskDailyData.Value(), "30|3|3000|0|0");
    EXPECT_EQ(Rec().TaskTotalData.Value(), "30|3|3000|0|0");
    EXPECT_EQ(Rec().TaskDailyMixData.Value(), "5,5");
    EXPECT_EQ(Rec().TaskTotalMixData.Value(), "5,5");
    EXPECT_EQ(TopScoreAtPeer(world, 1), 3000);
}

TEST(TaskBook, AClaimRecordsOnceReportsItsDiamondsAndRaisesItsEventsInOrder)
{
    gametest::GameWorld world(gametest::WithoutPeer());
    SeedRecord([](PlayerSimpleData& r) {
        SeedDay(r);
        r.TaskDailyData = std::string("30|3|2999|0|0");  // 1001 and 1003 reached, 1005 not
    });
    ASSERT_TRUE(world.BootToHall());
    Book().GetDailyTaskList(true);

    EventRecorder refresh(EventName::EVENT_REFRESH_TASKLIST);
    EventRecorder reward(EventName::EVENT_GET_TASK_REWARD);
    EventRecorder tips(EventName::EVENT_TASK_TIP);
    Book().GetRewards(1005);  // still in progress: nothing
    EXPECT_TRUE(refresh.calls.empty());
    EXPECT_FALSE(Book().GetTaskIsDone(1005, TaskType::Daily));

    Book().GetRewards(1003);
    EXPECT_EQ(Book().GetTaskStateById(1003), 2u);
    ASSERT_EQ(refresh.calls.size(), 1u);
    EXPECT_EQ(engine::ArgInt(refresh.calls[0], 0), 0);  // Daily
    EXPECT_EQ(reward.calls.size(), 1u);
    EXPECT_FALSE(tips.calls.empty());
    Book().GetRewards(1003);  // a second claim: nothing
    EXPECT_EQ(refresh.calls.size(), 1u);
    SaveByPause(world);
    EXPECT_EQ(Rec().DailyTaskDoneList.Value(), "1003");

    // The amount reported is the count of the row's diamond reward; a row without one reports 0.
    const auto& table = *GameConfigManager::Instance().CfgTask;
    EXPECT_EQ(PlayerTaskProxy::ReportedDiamonds(*table.Item(1004)), 25u);
    EXPECT_EQ(PlayerTaskProxy::ReportedDiamonds(*table.Item(1011)), 0u);
}

TEST(TaskBook, SavedIdsWithoutARowAreKeptAndIgnoredAndBadCountersReadAsZero)
{
    gametest::GameWorld world(gametest::WithoutPeer());
    SeedRecord([](PlayerSimpleData& r) {
        SeedDay(r);
        r.DailyTaskIDList = std::string("1001|9999");
        r.DailyTaskDoneList = std::string("9999");
        r.AchieveTaskDoneList = std::string("7777|2001");
        r.TaskDailyData = std::string("x|2");
        r.TotalGem = 10;
        r.DailyFirstTotalDiamond = std::string("50");  // above the total: 0 gained today, not a wrap
    });
    ASSERT_TRUE(world.BootToHall());
    EXPECT_EQ(Ids(Book().GetDailyTaskList(true)), (std::vector<uint32_t>{1001}));
    EXPECT_EQ(Book().GetTaskProgress(TaskType::Daily, 1), 0u);
    EXPECT_EQ(Book().GetTaskProgress(TaskType::Daily, 2), 2u);
    EXPECT_EQ(Book().GetDailyDiamond(), 0u);
    EXPECT_EQ(Book().GetTaskStateById(2001), 2u);
    Book().CheckAllTaskTip();  // the unknown ids are skipped, not looked up
    SaveByPause(world);
    EXPECT_EQ(Rec().DailyTaskIDList.Value(), "1001|9999");
    EXPECT_EQ(Rec().DailyTaskDoneList.Value(), "9999");
    EXPECT_EQ(Rec().AchieveTaskDoneList.Value(), "7777|2001");
    EXPECT_EQ(Rec().TaskDailyData.Value(), "0|2|0|0|0");
}

TEST(TaskBook, AMergeAfterMidnightCountsForYesterdayUntilTheNextCheckDrawsANewDay)
{
    gametest::GameWorld world(gametest::WithoutPeer());
    SeedRecord(SeedDay);
    ASSERT_TRUE(world.BootToHall());

    // 00:10 next day: the merge still goes to the old day's counters.
    world.host().SetUtcNowTicks(gametest::GameWorld::UtcTicksOfLocal(2024, 3, 11, 0, 10, 480));
    Mix().MixSameGun(0, 1);
    EXPECT_EQ(Book().GetTaskProgress(TaskType::Daily, 1), 30u);
    EXPECT_EQ(Book().GetMixNumByLevel(5, TaskType::Daily), 5u);

    // 00:30: the check draws six new tasks, zeroes the day and keeps the totals.
    world.host().SetUtcNowTicks(gametest::GameWorld::UtcTicksOfLocal(2024, 3, 11, 0, 30, 480));
    const std::vector<Info>& daily = Book().GetDailyTaskList(true);
    EXPECT_EQ(daily.size(), 6u);
    EXPECT_EQ(Book().DailyIdList().size(), 6u);
    for (uint32_t state : States(daily)) EXPECT_EQ(state, 3u);
    EXPECT_EQ(Book().GetTaskProgress(TaskType::Daily, 1), 0u);
    EXPECT_EQ(Book().GetMixNumByLevel(5, TaskType::Daily), 0u);
    EXPECT_EQ(Book().GetTaskProgress(TaskType::Achieve, 1), 30u);
    EXPECT_EQ(Book().GetMixNumByLevel(5, TaskType::Achieve), 5u);
    EXPECT_EQ(Rec().DailyRefreshTime, kMarch10 + 86400 + 1800);
    EXPECT_EQ(Rec().DailyFirstTotalGold.Value(), Rec().TotalGoldStr);
}

TEST(TaskBook, TheDailyDrawFavoursHeavyRowsAndNeverRepeatsARow)
{
    gametest::GameWorld world(gametest::WithoutPeer());
    ASSERT_TRUE(world.BootToHall());
    PlayerTaskProxy::TaskRows pool;
    for (const auto& [key, row] : *GameConfigManager::Instance().CfgTask) {
        if (row.taskType == 0) pool.push_back(&row);
    }
    ASSERT_EQ(pool.size(), 12u);
    engine::SeededRandom seeds(2024);
    engine::ScopedRandomSource crypto(engine::ScopedRandomSource::Which::Crypto, seeds);
    std::map<int32_t, int> picked;
    constexpr int kDraws = 10000;
    for (int i = 0; i < kDraws; ++i) {
        const PlayerTaskProxy::TaskRows draw = PlayerTaskProxy::GetRandomList(pool, 6);
        ASSERT_EQ(draw.size(), 6u);
        std::map<int32_t, int> once;
        for (const Configs::TaskData* row : draw) ++once[row->id];
        for (const auto& [id, n] : once) {
            ASSERT_EQ(n, 1) << "row " << id << " twice in one draw";
            ++picked[id];
        }
    }
    for (const Configs::TaskData* row : pool) {
        const double share = 100.0 * picked[row->id] / kDraws;
        if (row->random == 30) {
            EXPECT_NEAR(share, 55.0, 2.0) << row->id;
        } else if (row->random == 10) {
            EXPECT_NEAR(share, 46.0, 2.0) << row->id;
        }
    }
    // A pool no larger than the count is the whole pool in table order.
    const PlayerTaskProxy::TaskRows few(pool.begin(), pool.begin() + 4);
    EXPECT_EQ(PlayerTaskProxy::GetRandomList(few, 6), few);
}

TEST(TaskBook, AchievementsSortClaimableFirstThenInProgressThenClaimedEachByOrder)
{
    gametest::GameWorld world(gametest::WithoutPeer());
    SeedRecord([](PlayerSimpleData& r) {
        SeedDay(r);
        // 1000 merges in all (2001 and 2002 reached), 2001 claimed; 10 stages (2004 reached).
        r.TaskTotalData = std::string("1000|10|0|0|0");
        r.AchieveTaskDoneList = std::string("2001");
    });
    ASSERT_TRUE(world.BootToHall());
    const std::vector<Info>& list = Book().GetAchieveTaskList(true);
    ASSERT_EQ(list.size(), 25u);
    // Claimable 2004 (order 2) before 2002 (order 11); claimed 2001 last.
    EXPECT_EQ(list[0], (Info{2004, 1}));
    EXPECT_EQ(list[1], (Info{2002, 1}));
    EXPECT_EQ(list.back(), (Info{2001, 2}));
    int lastOrder = -1;
    for (size_t i = 2; i + 1 < list.size(); ++i) {
        EXPECT_EQ(list[i].second, 3u);
        const int order = GameConfigManager::Instance().CfgTask->Item(list[i].first)->order;
        EXPECT_GE(order, lastOrder);
        lastOrder = order;
    }
}

TEST(TaskBook, BothBoardValuesGoOutAgainWhenALoginSucceedsAfterMaintenance)
{
    gametest::GameWorld world;
    world.peer()->SetMaintenance(true);
    ASSERT_TRUE(world.BootToHall());
    EXPECT_EQ(NetSender::LoginState, NetSender::SenderLoginState::ServerMaintain);
    world.peer()->SetMaintenance(false);
    ASSERT_TRUE(world.RunUntil([] { return NetSender::LoginState == NetSender::SenderLoginState::LoginSuccess; }, 2000,
                               "the login retry"));
    world.RunFrames(10);
    EXPECT_EQ(TopScoreAtPeer(world, 2), 1);
}

TEST(TaskBook, NegativeTargetsAndWeightsCountAsZero)
{
    gametest::GameWorld world(gametest::WithoutPeer());
    SeedRecord(SeedDay);
    ASSERT_TRUE(world.BootToHall());
    auto table = std::make_shared<Configs::CfgTask>(*GameConfigManager::Instance().CfgTask);
    Configs::TaskData target = *table->Item(1003);
    target.conditionCount = {-4};
    table->Add("1003", target);
    GameConfigManager::Instance().CfgTask = table;
    EXPECT_EQ(Book().GetTaskStateById(1003), 1u);  // a target below 0 is reached from the start

    // Two rows, one weighted -50 (as 0), one 0: the first is drawn first whenever its roll is
    // higher or equal (equal scores keep list order here), three times in four.
    Configs::TaskData a = *table->Item(1001), b = *table->Item(1002);
    a.random = -50;
    b.random = 0;
    const PlayerTaskProxy::TaskRows pool = {&a, &b};
    engine::SeededRandom seeds(7);
    engine::ScopedRandomSource crypto(engine::ScopedRandomSource::Which::Crypto, seeds);
    int aFirst = 0;
    for (int i = 0; i < 4000; ++i) aFirst += PlayerTaskProxy::GetRandomList(pool, 1).front() == &a ? 1 : 0;
    EXPECT_NEAR(aFirst / 4000.0, 0.75, 0.05);
}
