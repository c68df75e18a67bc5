#pragma once
// Shared pieces of the task and leaderboard tests: records seeded before the task book reads them,
// and the task window's row of a task.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/task/PlayerTaskProxy.h"
#include "activities/task/TaskItem.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "tests/support/GameWorld.h"
#include "tests/support/PointerRows.h"

namespace tasktest {

// Local 2024-03-10 00:00 (the worlds' start day) in seconds since local 1970-01-01.
constexpr int32_t kMarch10 = 1710028800;

/// A bag of unlocked slots holding the given guns (0 empty), the rest of the 12 locked.
inline std::string Bag(std::initializer_list<uint32_t> guns, int unlocked = 4)
{
    std::string text;
    int i = 0;
    std::vector<uint32_t> list(guns);
    for (; i < 12; ++i) {
        const uint32_t gun = i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : 0;
        if (i > 0) text += '|';
        text += std::to_string(i) + "," + std::to_string(gun) + ",0," + (i < unlocked ? "True" : "False");
    }
    return text;
}

/// Edits the record when the container makes the task book, before any proxy reads it: the same
/// as a start on a record saved so.
inline void SeedRecord(std::function<void(PlayerSimpleData&)> edit)
{
    GameDB::RegisterProxy<PlayerTaskProxy>(&GameDB::PlayerTaskProxy, [edit] {
        if (auto rec = ClientDataManager::Instance().SimpleData) edit(*rec);
        return std::make_shared<PlayerTaskProxy>();
    });
}

/// A day of the task book saved this morning: the given ids, no claims, nothing counted, past the
/// first-run guide at stage 12.
inline void SeedTasks(PlayerSimpleData& r, const std::string& ids)
{
    r.GuideStep = 5;
    r.Stage = 12;
    r.DailyRefreshTime = kMarch10 + 3600;
    r.DailyTaskIDList = ids;
    r.DailyTaskDoneList = std::string("");
    r.TaskDailyData = std::string("0|0|0|0|0");
    r.TaskTotalData = std::string("0|0|0|0|0");
    r.TotalGoldStr = "5000";
    r.DailyFirstTotalGold = std::string("5000");
    r.TotalGem = 0;
    r.DailyFirstTotalDiamond = std::string("0");
}

/// A day of the task book whose achievement 2016 (a million gold ever earned, 30 diamonds) is ready
/// to claim, and whose daily task 1011 (30 diamonds today, none yet) those diamonds finish; nothing
/// of today's gold counts.
inline void SeedAchievementThatFinishesADailyTask()
{
    SeedRecord([](PlayerSimpleData& r) {
        SeedTasks(r, "1011|1001|1003|1005|1010|1012");
        r.TotalGoldStr = "1000000";
        r.DailyFirstTotalGold = std::string("1000000");
    });
}

/// The row showing a task on the task window's shown tab (scroll names the tab's list, list is
/// the tab's tasks), brought into full view; null when the tab does not list it.
inline TaskItem* RowOf(gametest::GameWorld& world, uint32_t id, const char* scroll,
                       const std::vector<PlayerTaskProxy::TaskInfo>& list)
{
    const auto at = std::find_if(list.begin(), list.end(), [id](const auto& info) { return info.first == id; });
    if (at == list.end()) return nullptr;
    auto* loop =
        gametest::GameWorld::Find(std::string("Task/Panel/") + scroll)->GetComponent<engine::LoopVerticalScrollRect>();
    return gametest::RowAt<TaskItem>(world, loop, static_cast<int>(at - list.begin()));
}

}  // namespace tasktest
