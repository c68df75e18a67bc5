// A double click on the claim button of a task or achievement row, as a mouse gives it: two taps
// on one point a few hundredths or tenths of a second apart. A claim re-sorts the list at once
// (claimed rows go last), so another claimable row comes under the pointer; the second click of
// the double click must not claim that one.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "activities/task/PlayerTaskProxy.h"
#include "activities/task/TaskItem.h"
#include "activities/task/TaskWin.h"
#include "data/player/GameDB.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "framework/ui/PanelManager.h"
#include "tests/activities/task/task_Support.h"
#include "tests/support/PointerRows.h"

namespace {

PlayerTaskProxy& Book()
{
    return *GameDB::Instance().PlayerTaskProxy;
}

struct Case {
    const char* what;
    const char* scroll;  ///< the tab's list
    const char* tab;     ///< its toggle, tapped to show it
    const char* daily;   ///< today's counts
    const char* total;   ///< the counts of all time
    double gap;          ///< seconds between the two presses
};

}  // namespace

TEST(TaskDoubleClick, OnAClaimClaimsOnlyTheRowThatWasUnderThePointer)
{
    // Daily: eight stages reach 1003 and 1004. Achievements: 100 merges and 10 stages reach 2001
    // and 2004.
    const Case cases[] = {
        {"daily, 0.03 s", "DailyScroll", "Task/Panel/Tabs/DailyToggle", "0|8|0|0|0", "0|0|0|0|0", 0.03},
        {"daily, 0.4 s", "DailyScroll", "Task/Panel/Tabs/DailyToggle", "0|8|0|0|0", "0|0|0|0|0", 0.4},
        {"achievements, 0.03 s", "AchievementScroll", "Task/Panel/Tabs/AchievementToggle", "0|0|0|0|0", "100|10|0|0|0",
         0.03},
        {"achievements, 0.4 s", "AchievementScroll", "Task/Panel/Tabs/AchievementToggle", "0|0|0|0|0", "100|10|0|0|0", 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto world = std::make_unique<gametest::GameWorld>(gametest::WithoutPeer());
        tasktest::SeedRecord([&c](PlayerSimpleData& r) {
            tasktest::SeedTasks(r, "1004|1001|1003|1005|1010|1012");
            r.TaskDailyData = std::string(c.daily);
            r.TaskTotalData = std::string(c.total);
        });
        ASSERT_TRUE(world->BootToHall());
        PanelManager::Instance()->GetWindowByName("TaskWin")->Show();
        auto* win = PanelManager::Instance()->GetWindow<TaskWin>();
        ASSERT_TRUE(world->RunUntil([&] { return win->IsActive() && win->isInitDailyList; }, 300, "the task window"));
        world->RunFrames(40);
        ASSERT_TRUE(world->Tap(c.tab));
        world->RunSeconds(0.5);

        auto* list =
            gametest::GameWorld::Find(std::string("Task/Panel/") + c.scroll)->GetComponent<engine::LoopVerticalScrollRect>();
        TaskItem* top = gametest::RowAt<TaskItem>(*world, list, 0);
        TaskItem* next = gametest::RowAt<TaskItem>(*world, list, 1);
        ASSERT_NE(top, nullptr);
        ASSERT_NE(next, nullptr);
        const uint32_t first = top->mTaskId, second = next->mTaskId;
        ASSERT_EQ(Book().GetTaskStateById(first), 1u);
        ASSERT_EQ(Book().GetTaskStateById(second), 1u);
        glm::vec2 at;
        ASSERT_TRUE(gametest::GameWorld::ScreenPointOf(*top->ReceiveBtn->gameObject(), at));

        gametest::DoubleTapAt(*world, at, c.gap);
        EXPECT_EQ(Book().GetTaskStateById(first), 2u) << "the row under the pointer is claimed";
        EXPECT_EQ(Book().GetTaskStateById(second), 1u) << "the row sorted under the pointer was claimed too";
        // The claim moved the other claimable row under the pointer (else this case shows nothing).
        EXPECT_EQ(top->mTaskId, second);
        world.reset();
    }
}
