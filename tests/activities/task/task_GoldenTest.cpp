// Offscreen GL pictures of the task window (both tabs) and the leaderboards (both boards) over the
// booted hall, compared with the committed pictures by RGB with a tolerance. GAME_UPDATE_GOLDEN=1
// rewrites them (look at each before committing).

#include "tests/support/GoldenHall.h"

#include <gtest/gtest.h>

#include <fstream>

#include "activities/rank/RankWin.h"
#include "activities/task/TaskWin.h"
#include "framework/ui/PanelManager.h"
#include "server/GameServer.h"
#include "tests/activities/task/task_Support.h"
#include "tests/server/TestClient.h"

namespace {

using goldentest::AtCanvas;

void OpenAndSettle(gametest::GameWorld& world, const char* controller)
{
    UIWindow* win = PanelManager::Instance()->GetWindowByName(controller);
    win->Show();
    ASSERT_TRUE(world.RunUntil([&] { return win->IsActive() && win->isCanHide(); }, 300, controller));
    world.RunSeconds(1.5);
}

}  // namespace

TEST(TaskGolden, DailyAndAchievementTabs)
{
    goldentest::GoldenHall hall;
    REQUIRE_GOLDEN_GL(hall);
    gametest::GameWorld& world = hall.World();
    tasktest::SeedRecord([](PlayerSimpleData& r) {
        tasktest::SeedTasks(r, "1001|1003|1005|1010|1011|1012");
        r.TaskDailyData = std::string("12|3|0|0|0");  // 1003 claimable, 1001 on its way
        r.TaskDailyMixData = std::string("5,2");
        r.TaskTotalData = std::string("100|3|0|0|0");
        r.AchieveTaskDoneList = std::string("2001");
    });
    ASSERT_TRUE(world.BootToHall());
    ASSERT_NO_FATAL_FAILURE(OpenAndSettle(world, "TaskWin"));
    goldentest::Shot daily;
    ASSERT_NO_FATAL_FAILURE(hall.Check("activities", "task_daily", daily));
    if (!daily.rgba.empty()) {
        // The claimable row's claim button is green.
        const glm::ivec3 claim = AtCanvas(daily, 164, 254);
        EXPECT_GT(claim.g, claim.r + 40);
    }
    ASSERT_TRUE(world.Tap("Task/Panel/Tabs/AchievementToggle"));
    world.RunSeconds(0.5);
    goldentest::Shot achieve;
    ASSERT_NO_FATAL_FAILURE(hall.Check("activities", "task_achieve", achieve));
}

TEST(TaskGolden, BothLeaderboards)
{
    goldentest::GoldenHall hall(gametest::WorldOptions{});
    REQUIRE_GOLDEN_GL(hall);
    gametest::GameWorld& world = hall.World();
    // The default name (the player's own row) comes from the device id, new in every world: the
    // picture takes a fixed one.
    std::ofstream(world.dataDir() / "device.id") << "10867a2b3c4d5e6f708192a3b4c5d6e7";
    tasktest::SeedRecord([](PlayerSimpleData& r) { r.GuideStep = 5; });
    const char* names[] = {"星火", "Nova", "白鹭", "铁皮", "Kite", "青柠", "阿豪", "Pixel", "小鱼", "Orion", "岚"};
    for (int i = 1; i <= 12; ++i) {
        servertest::TestClient client(world.peer()->port(), "/server/", "golden-rank-" + std::to_string(i));
        ASSERT_EQ(client.Login().value("code", 0), 200);
        const std::string who = std::string(names[i % 11]) + std::to_string(i);
        ASSERT_EQ(
            client.Send("CREATE", {{"Uid", 0}, {"CharName", who}, {"CharLevel", 5}, {"Stage", 10 + 3 * i}}).value("code", 0),
            200);
        ASSERT_EQ(client.Send("UPDATE_RANK", {{"rankScore", 1250 * i}, {"rankType", 1}}).value("code", 0), 200);
        ASSERT_EQ(client.Send("UPDATE_RANK", {{"rankScore", 10 + 3 * i}, {"rankType", 2}}).value("code", 0), 200);
    }
    ASSERT_TRUE(world.BootToHall());
    world.RunFrames(30);
    ASSERT_NO_FATAL_FAILURE(OpenAndSettle(world, "RankWin"));
    goldentest::Shot scores;
    ASSERT_NO_FATAL_FAILURE(hall.Check("activities", "rank_scores", scores));
    ASSERT_TRUE(world.Tap("Rank/Panel/Tabs/_toggleTrace2"));
    world.RunSeconds(0.5);
    goldentest::Shot stages;
    ASSERT_NO_FATAL_FAILURE(hall.Check("activities", "rank_stages", stages));
}
