#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/Decimal.h"

namespace engine {
template <class T>
class RecordSchema;
}

namespace Configs {

/// One player level.
struct PlayerLevelData {
    int32_t id = 0;                       ///< level
    engine::Decimal nextLevelExp;         ///< cumulative experience to leave this level
    int32_t posCnt = 0;                   ///< unlocked bag slots
    std::vector<int32_t> privilegeLevel;  ///< highest buyable privilege id per type
    std::vector<int32_t> rewards;
    std::vector<engine::Decimal> num;

    /// The JSON columns, in declaration order.
    static const engine::RecordSchema<PlayerLevelData>& Schema();
};

}  // namespace Configs
