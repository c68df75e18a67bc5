/*
 * Converts text between UTF-8 and 16-bit units, and down to ASCII. One decoder serves both the
 * conversion and the length count, so the two agree on malformed input too. One encoder serves
 * both UTF-8 writers, which differ only in what a lone surrogate becomes.
 */
#include "engine/data/Utf16.h"

namespace engine {

namespace {

void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Surrogate values are not filtered here, which is what lets a lone one be kept: 0xD800 is
        // written as ED A0 80.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsHigh(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

std::string ToUtf8(std::u16string_view units, bool keepLoneSurrogates)
{
    std::string out;
    out.reserve(units.size() * 3 / 2);
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (IsHigh(u) && i + 1 < units.size() && IsLow(units[i + 1])) {
            // Each half carries ten bits of the code point less 0x10000: D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((uint32_t(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (IsHigh(u) || IsLow(u)) {
            AppendUtf8(out, keepLoneSurrogates ? u : 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

// Decodes one sequence at pos; returns the code point (surrogate values allowed) or 0xFFFD
// after consuming one malformed byte.
uint32_t DecodeOne(std::string_view s, size_t& pos)
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int length;
    uint32_t cp;
    uint32_t min;
    // C0 and C1 could only start overlong forms of ASCII, so they are rejected along with stray
    // continuation bytes.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text is given up one byte at a time: a final E2 82
    // yields two U+FFFD.
    if (pos + length > s.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, such as E0 80 80 for zero, and values that F4 can start above the
    // Unicode limit.
    if (cp < min || cp > 0x10FFFF) {
        ++pos;
        return 0xFFFD;
    }
    pos += length;
    return cp;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    // Enough for the whole result: no sequence gives more units than it has bytes, and four bytes
    // give two.
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const uint32_t cp = DecodeOne(utf8, pos);
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view units)
{
    return ToUtf8(units, true);
}

std::string Utf16ToUtf8Replacing(std::u16string_view units)
{
    return ToUtf8(units, false);
}

std::string Utf16ToAscii(std::u16string_view units)
{
    std::string out;
    out.reserve(units.size());
    for (char16_t u : units) out += u < 0x80 ? static_cast<char>(u) : '?';
    return out;
}

// A character outside the 16-bit range gives two question marks, a malformed byte one.
std::string Utf8ToAscii(std::string_view utf8)
{
    return Utf16ToAscii(Utf8ToUtf16(utf8));
}

std::size_t Utf16Length(std::string_view utf8)
{
    std::size_t count = 0;
    size_t pos = 0;
    while (pos < utf8.size()) count += DecodeOne(utf8, pos) >= 0x10000 ? 2 : 1;
    return count;
}

}  // namespace engine
