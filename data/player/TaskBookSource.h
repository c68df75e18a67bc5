#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/player/OrderedDictionary.h"
#include "data/player/TaskType.h"

/// What data/, collection/ and the hall ask of the task book, which lives in activities/: the
/// texts the record saves, the lifetime best challenge score, the merge counts and the red dot.
/// Reached with TaskBookSource::Current(); null while no task book is registered.
class TaskBookSource {
public:
    virtual ~TaskBookSource() = default;

    /// Five counters as decimal texts: merges, stages won, best challenge score, targets, videos.
    virtual std::vector<std::string> GetTaskDataByType(TaskType type) const = 0;
    /// Achieve: achievements claimed. Daily: daily tasks claimed today (flag set) or today's six.
    virtual std::vector<std::string> GetTaskDoneListByType(TaskType type, bool isDailyDoneList) const = 0;
    virtual const OrderedDictionary<uint32_t, uint32_t>& DailyMixGunDic() const = 0;
    virtual const OrderedDictionary<uint32_t, uint32_t>& TotalMixGunDic() const = 0;
    /// The lifetime best challenge score.
    virtual uint64_t TotalScore() const = 0;
    /// Merges counted into that resulting level today (Daily) or in all (Achieve); 0 when none.
    virtual uint32_t GetMixNumByLevel(uint32_t level, TaskType type) const = 0;
    /// Raises EVENT_TASK_TIP from the last evaluation (or a scan when it found nothing).
    virtual void CheckTaskTip() = 0;
    /// Scans today's tasks and every achievement and raises EVENT_TASK_TIP.
    virtual void CheckAllTaskTip() = 0;

    /// The registered task book, or null.
    static TaskBookSource* Current();
};
