#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
template <class T>
class RecordSchema;
}

namespace Configs {

/// One grantable or shown item.
struct ItemBaseData {
    int32_t id = 0;
    int32_t type = 0;     ///< ItemType
    std::string nameKey;  ///< language key
    std::string icon;
    std::string detailKey;   ///< kept in the file, read by no code
    std::string sprite3D;    ///< kept in the file, read by no code
    int32_t price = 0;       ///< kept in the file, read by no code
    int32_t time = 0;        ///< seconds of output, or speed-up portions
    int32_t proportion = 0;  ///< kept in the file, read by no code

    /// The JSON columns, in declaration order.
    static const engine::RecordSchema<ItemBaseData>& Schema();
};

}  // namespace Configs
