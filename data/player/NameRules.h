#pragma once

// What a player name may hold: it reaches every leaderboard, so the game and the game-server peer
// judge it alike. Dependency-free, so that the peer shares it without the game library.

#include <cstddef>
#include <string_view>

namespace NameRules {

/// Characters that hide or reorder what other players see.
constexpr bool IsControlOrFormat(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    switch (c) {
    case 0x00AD:
    case 0x061C:
    case 0x06DD:
    case 0x070F:
    case 0x08E2:
    case 0x180E:
    case 0xFEFF:
    case 0x110BD:
    case 0x110CD:
    case 0xE0001: return true;
    default: break;
    }
    return (c >= 0x0600 && c <= 0x0605) || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F) || (c >= 0xFFF9 && c <= 0xFFFB) ||
           (c >= 0x13430 && c <= 0x1343F) || (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) ||
           (c >= 0xE0020 && c <= 0xE007F);
}

/// The first fault of a name, in the order it is looked for.
enum class NameFault {
    None,             ///< shown as it is (an empty name included: the caller decides on that)
    NotUtf8,          ///< not well-formed UTF-8 (overlong forms and surrogates included)
    ControlOrFormat,  ///< holds a character of IsControlOrFormat
    TooLong,          ///< more than the allowed characters
};

/// Reads the character at text[i] as UTF-8 into cp and moves i past it; false (i unchanged) when
/// the bytes there are not a well-formed character (overlong forms and surrogates included).
constexpr bool NextCodePoint(std::string_view text, std::size_t& i, char32_t& cp)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) return false;
    char32_t value = extra == 0 ? lead : (lead & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) return false;
        value = (value << 6) | (b & 0x3F);
    }
    constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (value < kMin[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    cp = value;
    i += static_cast<std::size_t>(extra) + 1;
    return true;
}

/// Reads the name as UTF-8 one character at a time and stops at its first fault.
constexpr NameFault FindNameFault(std::string_view name, std::size_t maxCharacters)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < name.size();) {
        char32_t cp = 0;
        if (!NextCodePoint(name, i, cp)) return NameFault::NotUtf8;
        if (IsControlOrFormat(cp)) return NameFault::ControlOrFormat;
        if (++count > maxCharacters) return NameFault::TooLong;
    }
    return NameFault::None;
}

}  // namespace NameRules
