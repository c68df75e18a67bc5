#pragma once

#include <cstdint>

#include "data/config/TreasureChestItemType.h"

/// One row of the chest reward weights.
struct TreasureChestRandomProbabilityItem {
    TreasureChestItemType Type = TreasureChestItemType::Gold;
    int32_t RandomProbability = 0;
    float coefficient = 0.0f;  ///< gold multiplier; amount for diamonds, supplies and effects
};
