#pragma once

#include <cstdint>

/// Kind of an item-table row (its `type`); None is the answer for an id without a row.
enum class ItemType : int32_t {
    None = -1,
    Gold = 1,
    Diamond = 2,
    Exp = 3,
    TimeProp = 4,
    SpeedUp = 5,
    GunPos = 6,
    MulitOutput = 7,
    KongTouGun = 8,
    AutoMix = 9,
    GunFx = 10,
    Mountings = 11,
};

/// Currency flown to the top bar by the reward fly effect.
enum class CurrentType : int32_t { Gold = 0, Diamond = 1 };
