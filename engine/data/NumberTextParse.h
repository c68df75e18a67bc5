#pragma once
#include <string_view>

namespace engine {

/// Reads "[-]digits[.digits][E[+-]digits]" the way the game's original runtime did: from at most
/// 18 significant digits with 64-bit scaling, so a few 15-digit texts land one unit off the
/// correctly rounded double. The "R" text uses it to decide whether 15 digits are enough, which
/// keeps our "R" texts identical to those in existing saves. Malformed text gives 0.
double ParseDoubleLikeRuntime(std::string_view text);

}  // namespace engine
