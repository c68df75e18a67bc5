#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
template <class T>
class RecordSchema;
}

namespace Configs {

/// One muzzle effect: a resource per weapon-type group.
struct MuzzleFXData {
    int32_t id = 0;
    std::string muzzleFX1;
    std::string muzzleFX2;
    std::string muzzleFX3;
    std::string muzzleFX4;
    std::string muzzleFX5;

    /// The JSON columns, in declaration order.
    static const engine::RecordSchema<MuzzleFXData>& Schema();
};

}  // namespace Configs
