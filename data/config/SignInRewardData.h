#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
template <class T>
class RecordSchema;
}

namespace Configs {

/// One sign-in row: item ids paired with counts.
struct SignInRewardData {
    int32_t id = 0;
    std::vector<int32_t> itemId;
    std::vector<float> itemCount;

    /// The JSON columns, in declaration order.
    static const engine::RecordSchema<SignInRewardData>& Schema();
};

}  // namespace Configs
