#pragma once

#include <cstdint>

/// One row of the reward multiplier weights.
struct MulitipleWidgetItem {
    int32_t MulitipleNum = 0;
    int32_t RandomProbability = 0;
};
