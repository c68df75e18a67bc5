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

/// One gun level: looks, sounds, battle stats and economy.
struct WeaponData {
    int32_t id = 0;  ///< gun id, equal to the gun level
    std::string icon;
    std::string model;       ///< model under "weapons/"
    std::string weaponName;  ///< language key
    int32_t weaponType = 0;  ///< 1 SemiAuto .. 7 MachineGun
    std::string animation;   ///< prefix of the animation states
    std::string readySound;
    std::string shellRecoilSound;
    std::string magzineUpSound;
    std::string magzineDownSound;
    std::string fireEffect;  ///< kept in the file, read by no code
    float damage = 0.0f;
    int32_t ammo = 0;              ///< rays per shot
    int32_t tripleFiringRate = 0;  ///< kept in the file, read by no code
    float firingRate = 0.0f;       ///< shots per minute
    float capacity = 0.0f;         ///< magazine size
    float replacementTime = 0.0f;  ///< reload seconds
    float maxAccuracy = 0.0f;
    float minAccuracy = 0.0f;
    float diffusion = 0.0f;
    float recovery = 0.0f;
    float B_UpBase = 0.0f;
    float B_UpModifier = 0.0f;
    float B_UpMax = 0.0f;
    float B_DecaySeconds = 0.0f;
    engine::Decimal experience;        ///< experience of a merge that makes this gun
    std::vector<int32_t> rewards;      ///< item ids on first reach
    std::vector<engine::Decimal> num;  ///< their counts
    engine::Decimal goldCost;          ///< base gold price
    engine::Decimal offline;           ///< gold per output interval
    int32_t diamondCost = 0;
    int32_t startLevelCount = 0;  ///< first sub-level of the gold and challenge modes

    /// The JSON columns, in declaration order.
    static const engine::RecordSchema<WeaponData>& Schema();
};

}  // namespace Configs
