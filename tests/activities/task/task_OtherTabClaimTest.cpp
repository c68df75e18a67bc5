// A claim on one tab of the task window can finish a task on the other: the other tab then offers
// that task's claim, and claiming it keeps the window open.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "activities/task/PlayerTaskProxy.h"
#include "activities/task/TaskItem.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "tests/activities/task/task_Support.h"
#include "tests/support/PointerRows.h"
#include "tests/support/ScriptedPlayer.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::WindowShown;

PlayerTaskProxy& Book()
{
    return *GameDB::Instance().PlayerTaskProxy;
}

class TaskOtherTab : public ::testing::Test {
protected:
    std::unique_ptr<gametest::GameWorld> world = std::make_unique<gametest::GameWorld>(gametest::WithoutPeer());
};

}  // namespace

TEST_F(TaskOtherTab, AnAchievementsDiamondsFinishTheDailyDiamondTaskWhichTheDailyTabThenOffers)
{
    // 1011: 30 diamonds today, none yet. The million gold ever earned reaches achievement 2016,
    // whose reward is 30 diamonds; nothing of today's gold counts.
    tasktest::SeedAchievementThatFinishesADailyTask();
    ASSERT_TRUE(world->BootToHall());
    world->FinishFirstRunGuide();
    // The day's first start opens the sign-in calendar over the hall: closed by its button.
    ASSERT_TRUE(
        world->RunUntil([] { return gametest::ScriptedPlayer::Touchable("Sign/Panel/CloseButton"); }, 600, "the calendar"));
    ASSERT_TRUE(world->Tap("Sign/Panel/CloseButton"));
    ASSERT_TRUE(world->RunUntil([] { return !WindowShown("SignWin"); }, 300, "the calendar closed"));
    ASSERT_TRUE(world->Tap("Hall/TaskButton"));
    ASSERT_TRUE(world->RunUntil([] { return WindowShown("TaskWin"); }, 300, "the task window"));
    world->RunSeconds(1.0);
    ASSERT_EQ(Book().GetTaskStateById(1011), 3u);
    ASSERT_EQ(Book().GetTaskStateById(2016), 1u);

    ASSERT_TRUE(world->Tap("Task/Panel/Tabs/AchievementToggle"));
    world->RunSeconds(0.5);
    TaskItem* achievement = tasktest::RowOf(*world, 2016, "AchievementScroll", Book().GetAchieveTaskList(false));
    ASSERT_NE(achievement, nullptr);
    ASSERT_TRUE(gametest::TapObject(*world, achievement->ReceiveBtn->gameObject(), 30));
    world->RunSeconds(2.0);
    ASSERT_EQ(Book().GetTaskStateById(2016), 2u);
    ASSERT_EQ(Book().GetTaskStateById(1011), 1u) << "the 30 diamonds finish the daily task";

    ASSERT_TRUE(world->Tap("Task/Panel/Tabs/DailyToggle"));
    world->RunSeconds(0.5);
    TaskItem* daily = tasktest::RowOf(*world, 1011, "DailyScroll", Book().GetDailyTaskList(false));
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->ReceiveGroup->alpha, 1.0f) << "the finished task offers its claim";
    EXPECT_EQ(daily->GotoGroup->alpha, 0.0f) << "not the go button that leaves for the hall";
    ASSERT_TRUE(gametest::TapObject(*world, daily->ReceiveBtn->gameObject(), 30));
    world->RunSeconds(2.0);
    EXPECT_TRUE(WindowShown("TaskWin")) << "the claim keeps the task window open";
    EXPECT_EQ(Book().GetTaskStateById(1011), 2u);
}
