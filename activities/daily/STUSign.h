#pragma once

#include <cstdint>

/// One sign-in reward: an item and its count. For the gold item the count multiplies the best
/// gun's gold price (SignWin::GetGoldNum).
struct STUSign {
    int32_t itemId = 0;
    float itemCount = 0.0f;

    STUSign() = default;
    STUSign(int32_t id, float count) : itemId(id), itemCount(count) {}
};
