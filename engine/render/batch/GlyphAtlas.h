#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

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
    const std::shared_ptr<Texture2D>& texture() const { return mTexture; }
    /// Glyphs packed so far.
    size_t glyphCount() const { return mEntries.size(); }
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
    /// A new texture of side size: see-through white with the solid corner texel.
    void NewTexture(int size);
    /// Doubles the texture keeping every glyph where it is; false at the largest size.
    bool Grow();

    int mStartSize;
    int mMaxSize;
    int mSize;
    std::shared_ptr<Texture2D> mTexture;
    std::unordered_map<uint64_t, Entry> mEntries;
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
