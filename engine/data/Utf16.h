#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// UTF-8 (WTF-8 tolerant) to 16-bit units. Encoded lone surrogates (ED A0..BF xx) come back as
/// the same unit, so every unit survives a round trip; a malformed byte gives U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
/// 16-bit units to UTF-8 keeping every unit: a lone surrogate is written as its own 3-byte form.
std::string Utf16ToUtf8(std::u16string_view units);
/// 16-bit units to standard UTF-8: a lone surrogate becomes EF BF BD (U+FFFD).
std::string Utf16ToUtf8Replacing(std::u16string_view units);
/// ASCII encoding: every unit above 0x7F (each half of a surrogate pair too) becomes '?'.
std::string Utf16ToAscii(std::u16string_view units);
/// ASCII encoding of a UTF-8 text (as Utf16ToAscii(Utf8ToUtf16(text))).
std::string Utf8ToAscii(std::string_view utf8);
/// Number of 16-bit units of a UTF-8 text.
std::size_t Utf16Length(std::string_view utf8);

}  // namespace engine
