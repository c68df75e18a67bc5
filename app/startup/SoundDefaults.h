#pragma once

#include "framework/sound/SoundHooks.h"

/// The game's sound hooks, handed to the framework at start: the switches of the player record
/// (a new player's values, all on, while none is loaded) and the supply proxy's output boost.
SoundHooks SoundDefaults();
