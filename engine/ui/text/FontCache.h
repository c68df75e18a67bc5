#pragma once
#include <string>

namespace engine {

/// Glyph box relative to the pen on the baseline (y up) and the pen advance, in pixels.
struct GlyphMetrics {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    bool provided = false;
};

/// Line metrics of a face at a pixel size.
struct FaceMetrics {
    int ascent = 0;    ///< above the baseline
    int descent = 0;   ///< below the baseline (negative)
    int height = 0;    ///< ascent - descent
    int lineSkip = 0;  ///< recommended baseline distance
    bool loaded = false;
};

/// Metrics read from font files through SDL_ttf, cached per file, size and character.
/// A file that cannot be opened gives estimated metrics (loaded false) so layout still works.
class FontCache {
public:
    static const FaceMetrics& Face(const std::string& file, int pixelSize);
    static const GlyphMetrics& Glyph(const std::string& file, int pixelSize, char32_t codepoint);
    /// Whether the file's face exists and has that character.
    static bool HasGlyph(const std::string& file, int pixelSize, char32_t codepoint);
    /// Closes every font and forgets the metrics.
    static void Clear();
};

}  // namespace engine
