// The task window over the booted hall: rows drawn from the task book as the record left it,
// claims with their coin burst, the go buttons, the tabs and their dots, a new day, the close.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "activities/task/PlayerTaskProxy.h"
#include "activities/task/TaskItem.h"
#include "activities/task/TaskWin.h"
#include "collection/HallHooks.h"
#include "hall/screen/HallWin.h"
#include "data/config/GameConfigManager.h"
#include "data/player/BattleTypes.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/core/GameObject.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/text/Text.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/ui/PanelManager.h"
#include "tests/activities/task/task_Support.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::TextAt;
using gametest::Shown;
using engine::Decimal;
using tasktest::Bag;
using tasktest::SeedRecord;
using tasktest::SeedTasks;

PlayerBaseProxy& Base()
{
    return *GameDB::Instance().PlayerBaseProxy;
}
PlayerTaskProxy& Book()
{
    return *GameDB::Instance().PlayerTaskProxy;
}
TaskWin& Win()
{
    return *PanelManager::Instance()->GetWindow<TaskWin>();
}

engine::LoopVerticalScrollRect* ListAt(const std::string& path)
{
    engine::GameObject* object = gametest::GameWorld::Find(path);
    return object ? object->GetComponent<engine::LoopVerticalScrollRect>() : nullptr;
}

float AlphaAt(const std::string& path)
{
    engine::GameObject* object = gametest::GameWorld::Find(path);
    engine::CanvasGroup* group = object ? object->GetComponent<engine::CanvasGroup>() : nullptr;
    return group ? group->alpha : -1.0f;
}

class TaskWindow : public ::testing::Test {
protected:
    /// Boots with the record edited as the test says, then opens the task window as the hall's
    /// task button does and waits for its opening to end.
    void Start(const std::function<void(PlayerSimpleData&)>& edit, gametest::WorldOptions options = gametest::WithoutPeer())
    {
        world = std::make_unique<gametest::GameWorld>(options);
        SeedRecord([edit](PlayerSimpleData& r) {
            r.BagItemsStr = Bag({10, 10, 8}, 4);
            r.MyGunMaxLevel = 10;
            r.CurEquipId = 10;
            r.CharLevel = 3;
            edit(r);
        });
        ASSERT_TRUE(world->BootToHall());
        Open();
    }
    void Open()
    {
        PanelManager::Instance()->GetWindowByName("TaskWin")->Show();
        ASSERT_TRUE(world->RunUntil([] { return Win().IsActive() && Win().isInitDailyList; }, 300, "the task window"));
        world->RunFrames(40);
    }
    /// The row showing a task id in the daily list, or "" when none does.
    static std::string RowOf(uint32_t id, const char* list = "DailyScroll")
    {
        engine::GameObject* scroll = gametest::GameWorld::Find(std::string("Task/Panel/") + list);
        auto* loop = scroll ? scroll->GetComponent<engine::LoopVerticalScrollRect>() : nullptr;
        if (!loop) return "";
        for (const auto& [index, cell] : loop->visibleCells()) {
            TaskItem* item = cell ? cell->GetComponent<TaskItem>() : nullptr;
            if (item && item->mTaskId == id) return std::string("Task/Panel/") + list + "/Content/" + cell->name();
        }
        return "";
    }
    void TearDown() override { world.reset(); }

    std::unique_ptr<gametest::GameWorld> world;
};

}  // namespace

TEST_F(TaskWindow, RowsShowProgressTargetsAndDescriptionsFromTheBook)
{
    Start([](PlayerSimpleData& r) {
        SeedTasks(r, "1003|1005|1010|1012|1001|1004");
        r.TaskDailyData = std::string("0|3|0|0|0");  // three stages won today
        r.TaskDailyMixData = std::string("5,3");     // three merges into level 5
        r.TotalGoldStr = "17344.5";                  // 12,344.5 gained since the morning
    });
    const std::string stage = RowOf(1003);
    ASSERT_FALSE(stage.empty());
    EXPECT_EQ(TextAt(stage + "/TaskProgressText"), "3/3");
    EXPECT_EQ(AlphaAt(stage + "/ReceiveBtn"), 1.0f);
    EXPECT_EQ(AlphaAt(stage + "/GotoBtn"), 0.0f);
    EXPECT_EQ(TextAt(RowOf(1012) + "/TaskProgressText"), "3/5");
    EXPECT_EQ(TextAt(RowOf(1005) + "/TaskExplain"), "挑战模式得分达到3K");
    EXPECT_EQ(TextAt(RowOf(1010) + "/TaskProgressText"), "12344/20000");
    EXPECT_EQ(TextAt(RowOf(1012) + "/TaskExplain"), "合成5把5级枪械");
    // Claimable first: 1003 is the first row.
    EXPECT_EQ(RowOf(1003), "Task/Panel/DailyScroll/Content/Cell 0");
}

TEST_F(TaskWindow, GoldProgressRoundsHalvesToEvenAndClampsAt32Bits)
{
    Start([](PlayerSimpleData& r) {
        SeedTasks(r, "1010|1001|1003|1005|1011|1012");
        r.TotalGoldStr = "17345.5";
    });
    EXPECT_EQ(TextAt(RowOf(1010) + "/TaskProgressText"), "12346/20000");
    const struct {
        const char* gold;
        uint32_t shown;
    } cases[] = {
        {"12344.5", 12344}, {"12345.5", 12346}, {"-3", 0}, {"4294967295.4", 4294967295u}, {"99999999999999", 4294967295u}};
    for (const auto& c : cases) {
        EXPECT_EQ(TaskItem::GoldProgress(Decimal::ParseOr(c.gold, Decimal::Zero)), c.shown) << c.gold;
    }
}

TEST_F(TaskWindow, ARowWhoseTargetIsZeroShowsAFullBar)
{
    Start([](PlayerSimpleData& r) { SeedTasks(r, "1001|1003|1005|1010|1011|1012"); });
    Win().Hide();
    ASSERT_TRUE(world->RunUntil([] { return !Win().IsBindUI(); }, 300, "the close"));
    // A table whose merge task has no target.
    auto table = std::make_shared<Configs::CfgTask>(*GameConfigManager::Instance().CfgTask);
    Configs::TaskData row = *table->Item(1001);
    row.conditionCount = {0};
    table->Add("1001", row);
    GameConfigManager::Instance().CfgTask = table;
    Open();
    const std::string path = RowOf(1001);
    ASSERT_FALSE(path.empty());
    engine::Slider* bar = gametest::GameWorld::Find(path + "/TaskProgress")->GetComponent<engine::Slider>();
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    EXPECT_EQ(TextAt(path + "/TaskProgressText"), "0/0");
}

TEST_F(TaskWindow, AClaimGrantsItsRewardsOnceAndMarksTheRowReceived)
{
    Start([](PlayerSimpleData& r) {
        SeedTasks(r, "1004|1001|1003|1005|1010|1012");
        r.TaskDailyData = std::string("0|8|0|0|0");  // eight stages: 1004 and 1003 reached
    });
    const uint64_t diamonds = Base().RealDiamond();
    const Decimal gold = Base().RealGold();
    const std::string row = RowOf(1004);
    ASSERT_FALSE(row.empty());
    ASSERT_TRUE(world->Tap(row + "/ReceiveBtn"));
    EXPECT_EQ(Base().RealDiamond(), diamonds + 25);
    // The ten minutes of output (1,152 gold/s) are in the balance at once; the counter shows them in
    // one step when the coin burst lands. The bag's own ticks meanwhile are small.
    EXPECT_GE(Base().RealGold() - gold, Decimal(691200));
    EXPECT_LT(Base().RealGold() - gold, Decimal(691200 + 30000));
    Decimal burst;
    Decimal last = Base().Gold();
    ASSERT_TRUE(world->RunUntil(
        [&] {
            const Decimal now = Base().Gold();
            if (now - last > Decimal(10000)) burst = now - last;
            last = now;
            return burst > Decimal::Zero;
        },
        600, "the coin burst's gold on the counter"));
    EXPECT_GE(burst, Decimal(691200));
    last = Base().RealGold();
    const std::string claimed = RowOf(1004);
    ASSERT_FALSE(claimed.empty());
    EXPECT_TRUE(gametest::GameWorld::Find(claimed + "/ReceivedText") != nullptr);
    EXPECT_EQ(AlphaAt(claimed + "/ReceiveBtn"), 0.0f);
    EXPECT_EQ(TextAt(claimed + "/TaskProgressText"), "8/8");
    // A second tap on the claimed row: nothing more.
    world->Tap(claimed + "/ReceiveBtn");
    world->RunSeconds(3.0);
    EXPECT_EQ(Base().RealDiamond(), diamonds + 25);
    EXPECT_LT(Base().RealGold() - last, Decimal(10000));  // no second burst
    EXPECT_EQ(Book().GetTaskStateById(1004), 2u);
}

TEST_F(TaskWindow, GoButtonsLeadToTheStageTheChallengeOrTheHall)
{
    Start([](PlayerSimpleData& r) {
        SeedTasks(r, "1003|1005|1001|1010|1011|1012");
        r.Stage = 9;
    });
    int battles = 0, challenges = 0;
    // The hall's challenge entry starts the day's free challenge through the same battle hook.
    HallHooks::Table().battleWin = [&](GamePlayType play, GameModeType mode) {
        if (play == GamePlayType::Challenge) {
            ++challenges;
            EXPECT_EQ(mode, GameModeType::Challenge);
            return;
        }
        ++battles;
        EXPECT_EQ(play, GamePlayType::Stage);
        EXPECT_EQ(mode, GameModeType::Level);
    };

    // A challenge task before the challenge is unlocked: a toast, the window stays.
    ASSERT_TRUE(world->Tap(RowOf(1005) + "/GotoBtn"));
    const std::string locked = "到达第10关解锁挑战模式";
    ASSERT_TRUE(world->RunUntil([&] { return TextAt("Toast/Panel/Text") == locked; }, 60, "the locked toast"));
    EXPECT_TRUE(Win().IsActive());

    // A stage task: the question, then the battle; the task window goes.
    ASSERT_TRUE(world->Tap(RowOf(1003) + "/GotoBtn"));
    ASSERT_TRUE(world->RunUntil([] { return Shown("MessageClose/Panel/ConfirmButton"); }, 120, "the question"));
    world->RunFrames(30);
    EXPECT_EQ(TextAt("MessageClose/Panel/ConentText"), "前往关卡完成任务吗？");
    ASSERT_TRUE(world->Tap("MessageClose/Panel/ConfirmButton"));
    world->RunFrames(60);
    EXPECT_EQ(battles, 1);
    EXPECT_FALSE(Win().IsActive());

    // At stage 12 the challenge task asks, then takes the hall's challenge entry.
    GameDB::Instance().PlayerBaseProxy->AddStage();
    GameDB::Instance().PlayerBaseProxy->AddStage();
    GameDB::Instance().PlayerBaseProxy->AddStage();
    Open();
    ASSERT_TRUE(world->Tap(RowOf(1005) + "/GotoBtn"));
    ASSERT_TRUE(world->RunUntil([] { return Shown("MessageClose/Panel/ConfirmButton"); }, 120, "the question"));
    world->RunFrames(30);
    EXPECT_EQ(TextAt("MessageClose/Panel/ConentText"), "前往挑战模式完成任务吗？");
    ASSERT_TRUE(world->Tap("MessageClose/Panel/ConfirmButton"));
    world->RunFrames(60);
    EXPECT_EQ(challenges, 1);
    EXPECT_FALSE(Win().IsActive());

    // A merge task (done in the hall): the window closes.
    Open();
    ASSERT_TRUE(world->Tap(RowOf(1001) + "/GotoBtn"));
    ASSERT_TRUE(world->RunUntil([] { return !Win().IsActive(); }, 120, "the close"));
    EXPECT_EQ(battles, 1);
}

TEST_F(TaskWindow, TabsSwitchListsOnceAndTheirDotsFollowTheBook)
{
    Start([](PlayerSimpleData& r) {
        SeedTasks(r, "1003|1005|1001|1010|1011|1012");
        r.TaskTotalData = std::string("100|0|0|0|0");  // achievement 2001 reached
    });
    EXPECT_EQ(AlphaAt("Task/Panel/Tabs/DailyToggle/DailyDot"), 0.0f);
    EXPECT_EQ(AlphaAt("Task/Panel/Tabs/AchievementToggle/AchieveDot"), 1.0f);
    EXPECT_EQ(AlphaAt("Task/Panel/AchievementScroll"), 0.0f);

    ASSERT_TRUE(world->Tap("Task/Panel/Tabs/AchievementToggle"));
    EXPECT_EQ(AlphaAt("Task/Panel/AchievementScroll"), 1.0f);
    EXPECT_EQ(AlphaAt("Task/Panel/DailyScroll"), 0.0f);
    auto* achieve = ListAt("Task/Panel/AchievementScroll");
    EXPECT_EQ(achieve->totalCount(), 25);
    EXPECT_EQ(RowOf(2001, "AchievementScroll"), "Task/Panel/AchievementScroll/Content/Cell 0");
    // The tab already shown: nothing happens.
    ASSERT_TRUE(world->Tap("Task/Panel/Tabs/AchievementToggle"));
    EXPECT_EQ(AlphaAt("Task/Panel/AchievementScroll"), 1.0f);
    EXPECT_EQ(Book().CurTaskType(), TaskType::Achieve);

    EventManger::Instance().Trigger(EventName::EVENT_TASK_TIP, {engine::Value(true), engine::Value(false)});
    EXPECT_EQ(AlphaAt("Task/Panel/Tabs/DailyToggle/DailyDot"), 1.0f);
    EXPECT_EQ(AlphaAt("Task/Panel/Tabs/AchievementToggle/AchieveDot"), 0.0f);

    ASSERT_TRUE(world->Tap("Task/Panel/Tabs/DailyToggle"));
    EXPECT_EQ(AlphaAt("Task/Panel/DailyScroll"), 1.0f);
    EXPECT_EQ(AlphaAt("Task/Panel/AchievementScroll"), 0.0f);
}

TEST_F(TaskWindow, OpeningAfterMidnightShowsSixNewTasksAndClosingEmptiesBothLists)
{
    Start([](PlayerSimpleData& r) {
        SeedTasks(r, "1003|1005|1001|1010|1011|1012");
        r.TaskDailyData = std::string("0|3|0|0|0");
    });
    EXPECT_EQ(AlphaAt(RowOf(1003) + "/ReceiveBtn"), 1.0f);
    Win().Hide();
    ASSERT_TRUE(world->RunUntil([] { return !Win().IsBindUI(); }, 300, "the close"));

    world->host().SetUtcNowTicks(gametest::GameWorld::UtcTicksOfLocal(2024, 3, 11, 0, 5, 480));
    Open();
    auto* daily = ListAt("Task/Panel/DailyScroll");
    EXPECT_EQ(daily->totalCount(), 6);
    for (const auto& [id, state] : Book().GetDailyTaskList(false)) EXPECT_EQ(state, 3u) << id;
    EXPECT_EQ(Book().GetTaskProgress(TaskType::Daily, 2), 0u);
    EXPECT_EQ(AlphaAt("Task/Panel/Tabs/DailyToggle/DailyDot"), 0.0f);

    // The close: both lists hold no row from the moment the closing starts.
    ASSERT_TRUE(world->Tap("Task/Panel/CloseButton"));
    EXPECT_TRUE(Win().IsBindUI());
    EXPECT_EQ(daily->totalCount(), 0);
    EXPECT_EQ(daily->visibleCells().size(), 0u);
    auto* achieve = ListAt("Task/Panel/AchievementScroll");
    EXPECT_EQ(achieve->totalCount(), 0);
}
