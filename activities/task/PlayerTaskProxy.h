#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/player/DataInterface.h"
#include "data/player/OrderedDictionary.h"
#include "data/player/TaskBookSource.h"
#include "data/player/TaskType.h"
#include "engine/core/Value.h"
#include "engine/data/Decimal.h"

class PlayerSimpleData;
#include "data/config/ConfigTables.h"

/// The task book: counts merges, won stages, challenge scores, destroyed targets and watched
/// videos for the local day and for all time, draws six daily tasks a day by weight, judges the
/// daily tasks and the achievements against those counts and the gold and diamonds gained,
/// records claims, raises the red-dot event and keeps the best challenge score on board 1.
///
/// States: 1 claimable, 2 claimed, 3 in progress. Saved ids without a table row are kept (they are
/// saved back) and ignored by every rule.
class PlayerTaskProxy : public DataInterface, public TaskBookSource {
public:
    using TaskInfo = std::pair<uint32_t, uint32_t>;  ///< (task id, state)
    using TaskRows = std::vector<const Configs::TaskData*>;

    PlayerTaskProxy() = default;
    ~PlayerTaskProxy() override;
    PlayerTaskProxy(const PlayerTaskProxy&) = delete;
    PlayerTaskProxy& operator=(const PlayerTaskProxy&) = delete;

    /// Reads the saved book, runs the daily check, evaluates the achievements, listens to the
    /// counted events and sends both leaderboard values (again after every successful login).
    void Init() override;
    /// Stops listening and drops the record.
    void Uninit() override;

    // ---- saved texts and counts (TaskBookSource)
    std::vector<std::string> GetTaskDataByType(TaskType type) const override;
    std::vector<std::string> GetTaskDoneListByType(TaskType type, bool isDailyDoneList) const override;
    std::vector<std::string> DailyData() const { return GetTaskDataByType(TaskType::Daily); }
    std::vector<std::string> TotalData() const { return GetTaskDataByType(TaskType::Achieve); }
    std::vector<std::string> DailyDoneListData() const { return GetTaskDoneListByType(TaskType::Daily, true); }
    std::vector<std::string> AchieveDoneListData() const { return GetTaskDoneListByType(TaskType::Achieve, false); }
    std::vector<std::string> DailyListData() const { return GetTaskDoneListByType(TaskType::Daily, false); }
    const OrderedDictionary<uint32_t, uint32_t>& DailyMixGunDic() const override { return mDailyMixGunDic; }
    const OrderedDictionary<uint32_t, uint32_t>& TotalMixGunDic() const override { return mTotalMixGunDic; }
    uint64_t TotalScore() const override { return mTotalScore; }

    // ---- progress
    uint32_t GetMixNumByLevel(uint32_t level, TaskType type) const override;
    /// TotalGoldStr parsed.
    engine::Decimal GetTotalGold() const;
    /// Gold gained since the day's refresh.
    engine::Decimal GetDailyGold() const;
    uint64_t GetTotalDiamond() const;
    /// Diamonds gained since the day's refresh; 0 when the baseline lies above the total.
    uint64_t GetDailyDiamond() const;
    /// Progress of condition types 1 to 5 and 7 for the kind; 0 for any other type.
    uint64_t GetTaskProgress(TaskType type, int32_t conditionType) const;
    bool GetTaskIsDone(uint32_t taskID, TaskType type) const;
    /// 1, 2 or 3; 3 for an id without a row.
    uint32_t GetTaskStateById(uint32_t taskID) const;

    // ---- lists
    /// Today's tasks in display order; with the flag the daily check runs first.
    const std::vector<TaskInfo>& GetDailyTaskList(bool isCheck);
    /// Every achievement in display order; with the flag it is re-evaluated first.
    const std::vector<TaskInfo>& GetAchieveTaskList(bool isCheck);
    void SetCurTaskType(TaskType type) { mCurTaskType = type; }
    TaskType CurTaskType() const { return mCurTaskType; }
    /// The pair at index of the list of CurTaskType; (0, 0) past its end.
    TaskInfo GetTaskInfoByIndex(int32_t index) const;
    const std::vector<uint32_t>& DailyReceiveIdList() const { return mDailyReceiveIdList; }
    const std::vector<uint32_t>& AchieveReceiveIdList() const { return mAchieveReceiveIdList; }
    /// Today's six ids in draw order (ids without a row included).
    const std::vector<uint32_t>& DailyIdList() const { return mDailyList; }

    /// Records the claim of a claimable task (the task row has granted its items); a task in any
    /// other state is ignored.
    void GetRewards(uint32_t taskID);
    void CheckTaskTip() override;
    void CheckAllTaskTip() override;

    void InitDailyTasks() { CheckIsRefreshDailyTask(); }
    void InitAchieveTasks() { ConstructAchieveTask(); }
    /// A fresh weighted draw of DailyTaskNum daily rows, not stored.
    TaskRows CreateDailyTasks() const;
    /// The weighted draw: every row when count is 0 or covers the list, else the count rows with
    /// the highest weight + uniform score, from one generator seeded for this draw.
    static TaskRows GetRandomList(const TaskRows& list, uint32_t count);
    /// Four bytes of the cryptographic source as a little-endian signed number.
    static int32_t GetRandomSeed();
    /// The amount a claim reports: the count of the row's diamond reward, 0 without one.
    static uint32_t ReportedDiamonds(const Configs::TaskData& row);

    /// Number of daily tasks a day.
    uint32_t DailyTaskNum = 6;

private:
    void InitTotalData();
    void InitList();
    void InitDailyData(bool isReset);
    void CheckIsRefreshDailyTask();
    void ResetDailyTask();
    void ConstructDailyTask();
    void ConstructAchieveTask();
    void CheckAchieveTask();
    void CreateAchieveTask();
    void SortDailyTaskList();
    void SortAchieveTaskList();
    void AddItemToDic(OrderedDictionary<uint32_t, uint32_t>& dic, uint32_t level);
    void SendRanks() const;
    void Listen(bool on);

    void OnMixGun(const engine::Args& args);
    void OnStageSuccess();
    void OnChallengeScore(const engine::Args& args);
    void OnTargetDestory();
    void OnWatchVideo();

    std::shared_ptr<PlayerSimpleData> mData;
    // Keeps the rows of the two lists alive.
    std::shared_ptr<const Configs::CfgTask> mTable;
    uint64_t mTotalMixGun = 0, mTotalStage = 0, mTotalScore = 0, mTotalDestory = 0, mTotalWatchVideo = 0;
    uint64_t mDailyMixGun = 0, mDailyStage = 0, mDailyScore = 0, mDailyDestory = 0, mDailyWatchVideo = 0;
    OrderedDictionary<uint32_t, uint32_t> mTotalMixGunDic;
    OrderedDictionary<uint32_t, uint32_t> mDailyMixGunDic;
    std::vector<uint32_t> mDailyList;
    std::vector<uint32_t> mDailyDoneList;
    std::vector<uint32_t> mAchieveDoneList;
    std::vector<TaskInfo> mDailyTaskList;
    std::vector<TaskInfo> mAchieveTaskList;
    TaskRows mAllDailyList;
    TaskRows mAllAchieveList;
    std::vector<uint32_t> mDailyReceiveIdList;
    std::vector<uint32_t> mAchieveReceiveIdList;
    TaskType mCurTaskType = TaskType::Daily;
    bool mListening = false;
};
