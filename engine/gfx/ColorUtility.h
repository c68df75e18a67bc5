#pragma once
#include <string>
#include <string_view>

#include "engine/gfx/Color.h"

namespace engine {

/// Colours from and to HTML-style texts.
class ColorUtility {
public:
    /// Reads "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits of either case; alpha 1 when not
    /// given) or a basic colour name ("red", "white", ...). False, out unchanged, for anything else.
    static bool TryParseHtmlString(std::string_view text, Color& out);
    /// "RRGGBB" in upper case, no "#".
    static std::string ToHtmlStringRGB(const Color& color);
    /// "RRGGBBAA" in upper case, no "#".
    static std::string ToHtmlStringRGBA(const Color& color);
};

}  // namespace engine
