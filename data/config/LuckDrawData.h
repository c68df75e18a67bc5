#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
template <class T>
class RecordSchema;
}

namespace Configs {

/// One slot of the lucky wheel.
struct LuckDrawData {
    int32_t id = 0;
    int32_t rewards = 0;  ///< item id
    int32_t num = 0;
    int32_t random = 0;  ///< weight

    /// The JSON columns, in declaration order.
    static const engine::RecordSchema<LuckDrawData>& Schema();
};

}  // namespace Configs
