#pragma once
// Shared pieces of the task and leaderboard tests: records seeded before the task book reads them.

#include <functional>
#include <memory>

#include "activities/task/PlayerTaskProxy.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerSimpleData.h"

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

}  // namespace tasktest
