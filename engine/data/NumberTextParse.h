#pragma once
#include <string>
#include <string_view>

namespace engine {

/// Reads "[-]digits[.digits][E[+-]digits]" from at most 18 significant digits with 64-bit
/// scaling, so a few 15-digit texts land one unit off the correctly rounded double. The "R" text
/// uses it to decide whether 15 digits are enough, which keeps our "R" texts identical to those in
/// existing saves. Malformed text gives 0.
double ParseDoubleScaled64(std::string_view text);

/// The same 64-bit scaled reading of a digit buffer (value = 0.digits x 10^scale, no leading zeros),
/// as the "R" format check uses it: trailing zeros of the buffer are kept and change the scaling.
double DigitBufferToDoubleScaled64(const std::string& digits, int scale);

}  // namespace engine
