#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
template <class T>
class RecordSchema;
}

namespace Configs {

/// Obstacle and fail-target ranges of a range of stages.
struct StageElementData {
    int32_t stageIdStart = 0;
    int32_t stageIdEnd = 0;  ///< negative: open upwards
    int32_t obstacleIdStart = 0;
    int32_t obstacleIdEnd = 0;
    int32_t failGameTargetIdStart = 0;
    int32_t failGameTargetIdEnd = 0;

    /// The JSON columns, in declaration order.
    static const engine::RecordSchema<StageElementData>& Schema();
};

}  // namespace Configs
