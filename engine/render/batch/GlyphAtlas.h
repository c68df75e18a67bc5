#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/ext/vector_int2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Texture2D;

/// Glyph pictures of every font and size in use, packed into one texture (white, coverage in
/// alpha) by rows. It starts small and doubles when full, up to its largest size; full at that
/// size, it starts over. The renderer asks again each frame.
class GlyphAtlas {
public:
    /// Texture coordinates (min.xy, max.xy) of a glyph's ink box, as the text layout sized it.
    struct Entry {
        glm::vec4 uv{0.0f};
        bool valid = false;  ///< false: no such font or glyph (drawn as nothing)
    };

    /// A square atlas of startSize texels a side (at most maxSize), growing up to maxSize.
    explicit GlyphAtlas(int maxSize = 1024, int startSize = 512);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// The glyph, rendered and packed on first use.
    const Entry& Get(const std::string& fontFile, int pixelSize, char32_t codepoint);
    /// The glyph with its outline: the four copies of it shifted by ±reach.x, ±reach.y merged in
    /// alpha (a quarter of their summed coverage in blue), the glyph itself in red (cut where
    /// green falls under one half). reach is in the units of the text's layout, where the glyph's
    /// box is layoutSize: the outline keeps to the texels the glyph's own quad maps there. Its uv
    /// covers the ink box grown by the reach.
    const Entry& GetOutlined(const std::string& fontFile, int pixelSize, char32_t codepoint, glm::vec2 reach,
                             glm::ivec2 layoutSize);
    const std::shared_ptr<Texture2D>& texture() const { return mTexture; }
    /// Glyphs packed so far (plain and outlined).
    size_t glyphCount() const { return mEntries.size() + mOutlined.size(); }
    /// Times the atlas grew or filled up and started over: a new texture or new places for the
    /// glyphs handed out before, so geometry built earlier must be built again.
    int resets() const { return mResets; }
    /// Texels a side now.
    int size() const { return mSize; }
    void Clear();

    /// The atlas the renderer uses.
    static GlyphAtlas& Shared();

private:
    struct FontKey;
    void* Font(const std::string& file, int pixelSize);  // TTF_Font*
    bool Pack(int w, int h, int& x, int& y);
    /// The glyph's coverage over its ink box (rows top down); false when it has no ink.
    bool Coverage(const std::string& file, int pixelSize, char32_t codepoint, std::vector<uint8_t>& cover, int& w, int& h);
    /// A place for a w x h cell, growing or starting over as needed; false when none.
    bool Place(int w, int h, int& x, int& y);
    uint64_t Key(const std::string& fontFile, int pixelSize, char32_t codepoint);
    /// A new texture of side size: see-through white with the solid corner texel.
    void NewTexture(int size);
    /// Doubles the texture keeping every glyph where it is; false at the largest size.
    bool Grow();

    int mStartSize;
    int mMaxSize;
    int mSize;
    std::shared_ptr<Texture2D> mTexture;
    std::unordered_map<uint64_t, Entry> mEntries;
    struct OutlinedKey {
        uint64_t glyph;
        int rx, ry;  ///< reach in 1/64 layout units
        int lw, lh;  ///< the glyph's box in the layout
        bool operator==(const OutlinedKey&) const = default;
    };
    struct OutlinedHash {
        size_t operator()(const OutlinedKey& k) const
        {
            return std::hash<uint64_t>()(k.glyph ^ (static_cast<uint64_t>(k.rx) << 40) ^
                                         (static_cast<uint64_t>(k.ry) << 20));
        }
    };
    std::unordered_map<OutlinedKey, Entry, OutlinedHash> mOutlined;
    std::unordered_map<std::string, int> mFontIds;
    struct OpenedFont {
        void* font = nullptr;
        int size = 0;  ///< the size it is set to
    };
    std::unordered_map<std::string, OpenedFont> mFonts;  ///< by file: one opened font each
    int mPenX = 1, mPenY = 1, mRowHeight = 0;
    int mResets = 0;
};

}  // namespace engine
