#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
template <class T>
class RecordSchema;
}

namespace Configs {

/// One attachment: colour, slot type and bonus fractions.
struct MountingsData {
    int32_t id = 0;
    int32_t colour = 0;  ///< quality 1..5
    int32_t type = 0;    ///< stat and equip slot 1..6
    float damage = 0.0f;
    float firingRate = 0.0f;
    float capacity = 0.0f;
    float diffusion = 0.0f;
    float replacementTime = 0.0f;
    float offline = 0.0f;
    std::string descriptionKey;  ///< language key
    int32_t price = 0;           ///< kept in the file, read by no code

    /// The JSON columns, in declaration order.
    static const engine::RecordSchema<MountingsData>& Schema();
};

}  // namespace Configs
