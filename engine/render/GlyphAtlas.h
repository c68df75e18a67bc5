#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/vec4.hpp>

namespace engine {

class Texture2D;

/// Glyph pictures of every font and size in use, packed into one texture (white, coverage in
/// alpha) by rows. When full it starts over; the renderer asks again each frame.
class GlyphAtlas {
public:
    /// Texture coordinates (min.xy, max.xy) of a glyph's ink box, as the text layout sized it.
    struct Entry {
        glm::vec4 uv{0.0f};
        bool valid = false;  ///< false: no such font or glyph (drawn as nothing)
    };

    explicit GlyphAtlas(int size = 1024);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// The glyph, rendered and packed on first use.
    const Entry& Get(const std::string& fontFile, int pixelSize, char32_t codepoint);
    const std::shared_ptr<Texture2D>& texture() const { return mTexture; }
    /// Glyphs packed so far.
    size_t glyphCount() const { return mEntries.size(); }
    /// Times the atlas filled up and started over.
    int resets() const { return mResets; }
    void Clear();

    /// The atlas the renderer uses.
    static GlyphAtlas& Shared();

private:
    struct FontKey;
    void* Font(const std::string& file, int pixelSize);  // TTF_Font*
    bool Pack(int w, int h, int& x, int& y);

    int mSize;
    std::shared_ptr<Texture2D> mTexture;
    std::unordered_map<uint64_t, Entry> mEntries;
    std::unordered_map<std::string, int> mFontIds;
    std::unordered_map<std::string, void*> mFonts;
    int mPenX = 1, mPenY = 1, mRowHeight = 0;
    int mResets = 0;
};

}  // namespace engine
