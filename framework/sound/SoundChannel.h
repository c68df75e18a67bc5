#pragma once

#include <cstdint>

/// How a sound is routed to the mixer (the numbers are stored in the sound table).
enum class SoundChannel : int32_t {
    BGM_Normal = 0,
    BGM_GoldTime = 1,
    SFX_Important = 2,
    SFX_NotImportant = 3,
    SFX_GamePaly = 4,
};
