#pragma once

#include <cstdint>

#include "data/config/KongTouSupplyType.h"

/// One row of the supply offer weights.
struct SupplyRandomProbabilityItem {
    KongTouSupplyType Type = KongTouSupplyType::Gun;
    int32_t RandomProbability = 0;
};
