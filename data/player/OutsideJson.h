#pragma once

// Include this only from .cpp files (it brings in the JSON glue).

#include "data/player/JsonLimits.h"
#include "engine/data/Json.h"

/// The parse caps of a text from outside the game (replies, saves, the remote switches), the ones
/// the game-server peer takes for its request bodies.
inline engine::JsonParseLimits OutsideJsonLimits()
{
    return {JsonLimits::kMaxArrayElements, JsonLimits::kMaxValues};
}
