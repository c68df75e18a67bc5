#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
template <class T>
class RecordSchema;
}

namespace Configs {

/// Target numbers of one battle scene style (by position).
struct TargetStyleData {
    int32_t styleId = 0;  ///< kept in the file, read by no code
    int32_t targetIdStart = 0;
    int32_t targetIdEnd = 0;

    /// The JSON columns, in declaration order.
    static const engine::RecordSchema<TargetStyleData>& Schema();
};

}  // namespace Configs
