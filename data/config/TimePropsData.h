#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
template <class T>
class RecordSchema;
}

namespace Configs {

/// One timed prop of the shop.
struct TimePropsData {
    int32_t id = 0;
    std::string itemName;  ///< language key
    std::string itemIcon;
    std::string itemDescribe;  ///< language key
    int32_t time = 0;
    int32_t diamond = 0;  ///< price in diamonds

    /// The JSON columns, in declaration order.
    static const engine::RecordSchema<TimePropsData>& Schema();
};

}  // namespace Configs
