/*
 * Parses colour names and hex texts into float colours and formats colours back as hex. Both
 * directions go through whole bytes, so a formatted colour keeps only 256 steps per component. The
 * formatted text has no leading mark, so a caller must put # in front before parsing it again;
 * without it the parser looks only for a name.
 */
#include "engine/gfx/ColorUtility.h"

#include <cmath>

namespace engine {
namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Named {
    const char* name;
    // Packed with red in the top byte and alpha in the lowest, so orange, 0xFFA500FF, unpacks to
    // 255, 165, 0, 255.
    unsigned rgba;
};

constexpr Named kNames[] = {
    {"red", 0xFF0000FF},       {"cyan", 0x00FFFFFF},    {"blue", 0x0000FFFF},   {"darkblue", 0x0000A0FF},
    {"lightblue", 0xADD8E6FF}, {"purple", 0x800080FF},  {"yellow", 0xFFFF00FF}, {"lime", 0x00FF00FF},
    {"fuchsia", 0xFF00FFFF},   {"white", 0xFFFFFFFF},   {"silver", 0xC0C0C0FF}, {"grey", 0x808080FF},
    {"black", 0x000000FF},     {"orange", 0xFFA500FF},  {"brown", 0xA52A2AFF},  {"maroon", 0x800000FF},
    {"green", 0x008000FF},     {"olive", 0x808000FF},   {"navy", 0x000080FF},   {"teal", 0x008080FF},
    {"aqua", 0x00FFFFFF},      {"magenta", 0xFF00FFFF},
};

// Only a is folded to lower case, so b must already be lower case, as the names in the table are.
// The folding covers ASCII letters alone and does not depend on the locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return true;
}

Color FromBytes(unsigned r, unsigned g, unsigned b, unsigned a)
{
    return Color{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                 static_cast<float>(a) / 255.0f};
}

unsigned ToByte(float v)
{
    const float clamped = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    // Rounding to nearest, not truncating, returns the same byte that FromBytes divided by 255;
    // 0.5 becomes 127.5 and then 128.
    return static_cast<unsigned>(std::lround(clamped * 255.0f));
}

void AppendHex(std::string& out, unsigned byte)
{
    static const char* digits = "0123456789ABCDEF";
    out += digits[(byte >> 4) & 0xF];
    out += digits[byte & 0xF];
}

}  // namespace

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& out)
{
    if (text.empty()) return false;
    if (text[0] != '#') {
        for (const Named& n : kNames) {
            if (EqualsIgnoreCase(text, n.name)) {
                out = FromBytes(n.rgba >> 24, (n.rgba >> 16) & 0xFF, (n.rgba >> 8) & 0xFF, n.rgba & 0xFF);
                return true;
            }
        }
        return false;
    }
    const std::string_view hex = text.substr(1);
    int digits[8];
    // This check also keeps the loop below within the eight entries of digits.
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
    for (size_t i = 0; i < hex.size(); ++i) {
        digits[i] = HexDigit(hex[i]);
        if (digits[i] < 0) return false;
    }
    // Alpha starts at 255 and is overwritten only when the text has four or eight digits.
    unsigned c[4] = {0, 0, 0, 255};
    if (hex.size() <= 4) {
        // Multiplying by 17 repeats the digit, as in the long form: 8 becomes 136, which is 0x88,
        // and F becomes 255.
        for (size_t i = 0; i < hex.size(); ++i) c[i] = static_cast<unsigned>(digits[i] * 17);
    } else {
        for (size_t i = 0; i < hex.size() / 2; ++i) c[i] = static_cast<unsigned>(digits[2 * i] * 16 + digits[2 * i + 1]);
    }
    // The output is written only after each digit has passed, so a failed parse leaves it
    // untouched.
    out = FromBytes(c[0], c[1], c[2], c[3]);
    return true;
}

std::string ColorUtility::ToHtmlStringRGB(const Color& color)
{
    std::string out;
    AppendHex(out, ToByte(color.r));
    AppendHex(out, ToByte(color.g));
    AppendHex(out, ToByte(color.b));
    return out;
}

std::string ColorUtility::ToHtmlStringRGBA(const Color& color)
{
    std::string out = ToHtmlStringRGB(color);
    AppendHex(out, ToByte(color.a));
    return out;
}

}  // namespace engine
