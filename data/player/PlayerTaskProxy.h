#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/player/DataInterface.h"
#include "data/player/OrderedDictionary.h"
#include "data/player/TaskType.h"

class PlayerSimpleData;

/// Player-data proxy of the daily tasks and achievements: the counters, done lists and merge
/// counts read from the record, handed back when the record is saved. The task rules are
/// layered on by the task book.
class PlayerTaskProxy : public DataInterface {
public:
    void Init() override;
    void Uninit() override;

    /// Five counters as decimal texts: merges, stages won, score, targets destroyed, videos.
    virtual std::vector<std::string> GetTaskDataByType(TaskType type) const;
    /// Achieve: achievements taken. Daily: daily tasks taken (flag set) or today's tasks (flag clear).
    virtual std::vector<std::string> GetTaskDoneListByType(TaskType type, bool isDailyDoneList) const;
    const OrderedDictionary<uint32_t, uint32_t>& DailyMixGunDic() const { return mDailyMixGunDic; }
    const OrderedDictionary<uint32_t, uint32_t>& TotalMixGunDic() const { return mTotalMixGunDic; }
    /// The lifetime score counter.
    virtual uint64_t TotalScore() const;
    /// Raises EVENT_TASK_TIP [daily, achievements]: whether either list has a reward to collect.
    virtual void CheckTaskTip();

    virtual ~PlayerTaskProxy() = default;

protected:
    std::shared_ptr<PlayerSimpleData> mData;
    std::vector<std::string> mDailyData;
    std::vector<std::string> mTotalData;
    std::vector<std::string> mDailyIds;
    std::vector<std::string> mDailyDone;
    std::vector<std::string> mAchieveDone;
    OrderedDictionary<uint32_t, uint32_t> mDailyMixGunDic;
    OrderedDictionary<uint32_t, uint32_t> mTotalMixGunDic;
};
