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

/// One privilege tier.
struct PrivilegeData {
    int32_t id = 0;
    std::string privilegeName;      ///< language key
    std::string privilegeDescribe;  ///< language key
    int32_t privilegeType = 0;      ///< 1 output up, 2 gun price reduction
    int32_t privilegeLevel = 0;
    std::string privilegeIcon;
    float proportion = 0.0f;   ///< bonus fraction
    int32_t currencyTpye = 0;  ///< 0 gold, 1 diamonds
    engine::Decimal expenses;  ///< price

    /// The JSON columns, in declaration order.
    static const engine::RecordSchema<PrivilegeData>& Schema();
};

}  // namespace Configs
