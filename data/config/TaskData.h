#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
template <class T>
class RecordSchema;
}

namespace Configs {

/// One daily task or achievement.
struct TaskData {
    int32_t id = 0;
    std::string taskIcon;
    int32_t taskType = 0;       ///< 0 daily, 1 achievement
    std::string taskDescribe;   ///< language key
    int32_t conditionType = 0;  ///< TaskConditionType
    std::vector<int32_t> conditionCount;
    int32_t random = 0;      ///< weight of the daily pick
    int32_t difficulty = 0;  ///< kept in the file, read by no code
    std::vector<int32_t> rewards;
    std::vector<int32_t> num;
    int32_t linkTo = 0;
    int32_t order = 0;

    /// The JSON columns, in declaration order.
    static const engine::RecordSchema<TaskData>& Schema();
};

}  // namespace Configs
