#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/gfx/Rect.h"
#include "engine/ui/text/TextAnchor.h"

namespace engine {

/// UTF-8 to code points (a malformed byte gives U+FFFD) and back.
std::u32string DecodeUtf8(std::string_view s);
std::string EncodeUtf8(char32_t c);

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

/// What a text's layout depends on.
struct TextGenerationSettings {
    std::string fontFile;      ///< first choice; DejaVu Sans and WenQuanYi Micro Hei follow
    int fontSize = 14;         ///< pixels
    float lineSpacing = 1.0f;  ///< multiplies the distance between baselines
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    Rect extents;  ///< the rectangle text is laid out in (local space)
    friend bool operator==(const TextGenerationSettings&, const TextGenerationSettings&) = default;
};

/// One laid-out line.
struct UILineInfo {
    int startCharIdx = 0;  ///< first character of the line
    float height = 0;      ///< the line's height (the font's line height)
    float topY = 0;        ///< top edge of the line, local y
};

/// One laid-out character (every code point of the shown lines, spaces and line breaks too).
struct UICharInfo {
    glm::vec2 cursorPos{0.0f};  ///< left edge on the top of its line, local space
    float charWidth = 0;        ///< pen advance
};

/// A visible glyph's quad in local space and the font it comes from.
struct GlyphQuad {
    char32_t codepoint = 0;
    int font = 0;  ///< index into TextGenerator::fontFiles()
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// Lays out a text: line breaks at '\n', wrapping at spaces (or anywhere in Chinese text, or
/// inside a word longer than the line), alignment of each line and of the block, truncation of
/// lines that do not fit. Character indices count code points. No markup is interpreted.
class TextGenerator {
public:
    /// Lays text out; returns false when nothing could be shown (all lines truncated).
    bool Populate(std::string_view text, const TextGenerationSettings& settings);

    int lineCount() const { return static_cast<int>(mLines.size()); }
    int characterCount() const { return static_cast<int>(mChars.size()); }
    const std::vector<UILineInfo>& lines() const { return mLines; }
    const std::vector<UICharInfo>& characters() const { return mChars; }
    const std::vector<GlyphQuad>& quads() const { return mQuads; }
    const std::vector<std::string>& fontFiles() const { return mFonts; }
    /// Width of the widest line without wrapping and height of all lines without truncation.
    static glm::vec2 PreferredSize(std::string_view text, const TextGenerationSettings& settings);

private:
    std::vector<UILineInfo> mLines;
    std::vector<UICharInfo> mChars;
    std::vector<GlyphQuad> mQuads;
    std::vector<std::string> mFonts;
};

}  // namespace engine
