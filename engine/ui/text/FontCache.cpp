#include "engine/ui/text/FontCache.h"

#include <SDL_ttf.h>

#include <cstdint>
#include <unordered_map>

namespace engine {

namespace {

/// A file's one opened font and the size it is set to.
struct OpenedFile {
    TTF_Font* font = nullptr;
    int size = 0;
};

struct Face {
    TTF_Font* font = nullptr;  ///< the file's one opened font, set to size before use
    OpenedFile* file = nullptr;
    int size = 0;
    FaceMetrics metrics;
    std::unordered_map<char32_t, GlyphMetrics> glyphs;
};

struct Cache {
    bool initTried = false;
    bool ok = false;
    std::unordered_map<std::string, Face> faces;
    // One opened font a file and the size it is set to: every size opened on its own would hold
    // its own copy of the font's tables (about 1.5 MB for the Chinese one).
    std::unordered_map<std::string, OpenedFile> files;
    void CloseAll()
    {
        for (auto& [k, f] : files)
            if (f.font) TTF_CloseFont(f.font);
        files.clear();
        faces.clear();
    }
    ~Cache()
    {
        CloseAll();
        if (ok) TTF_Quit();
    }
};

Cache& C()
{
    static Cache c;
    return c;
}

/// Sets the file's font to the face's size; false when the font refuses it.
bool Sized(const Face& f)
{
    if (!f.file || !f.file->font) return false;
    if (f.file->size == f.size) return true;
    if (TTF_SetFontSize(f.file->font, f.size) != 0) return false;
    f.file->size = f.size;
    return true;
}

Face& GetFace(const std::string& file, int size)
{
    Cache& c = C();
    std::string key = file + '#' + std::to_string(size);
    auto it = c.faces.find(key);
    if (it != c.faces.end()) return it->second;
    Face& f = c.faces[key];
    if (!c.initTried) {
        c.initTried = true;
        c.ok = TTF_Init() == 0;
    }
    f.size = size;
    if (c.ok && size > 0) {
        auto [at, fresh] = c.files.try_emplace(file, OpenedFile{nullptr, size});
        if (fresh) at->second.font = TTF_OpenFontIndex(file.c_str(), size, 0);
        f.file = &at->second;  // map nodes stay put
        f.font = at->second.font;
        if (f.font && !Sized(f)) f.font = nullptr;
    }
    if (f.font) {
        f.metrics.ascent = TTF_FontAscent(f.font);
        f.metrics.descent = TTF_FontDescent(f.font);
        f.metrics.height = TTF_FontHeight(f.font);
        f.metrics.lineSkip = TTF_FontLineSkip(f.font);
        f.metrics.loaded = true;
    } else {
        f.metrics.ascent = (size * 4 + 2) / 5;
        f.metrics.descent = -(size / 5);
        f.metrics.height = f.metrics.ascent - f.metrics.descent;
        f.metrics.lineSkip = f.metrics.height;
    }
    return f;
}

}  // namespace

const FaceMetrics& FontCache::Face(const std::string& file, int size)
{
    return GetFace(file, size).metrics;
}

const GlyphMetrics& FontCache::Glyph(const std::string& file, int size, char32_t cp)
{
    auto& f = GetFace(file, size);
    auto it = f.glyphs.find(cp);
    if (it != f.glyphs.end()) return it->second;
    GlyphMetrics g;
    if (f.font && Sized(f)) {
        g.provided = TTF_GlyphIsProvided32(f.font, static_cast<Uint32>(cp)) != 0;
        if (TTF_GlyphMetrics32(f.font, static_cast<Uint32>(cp), &g.minX, &g.maxX, &g.minY, &g.maxY, &g.advance) != 0)
            g = GlyphMetrics{};
    } else {
        g.advance = cp == ' ' ? size / 3 : (cp >= 0x2E80 ? size : (size * 3 + 2) / 5);
        g.maxX = g.advance;
        g.maxY = f.metrics.ascent;
        g.provided = true;
    }
    return f.glyphs.emplace(cp, g).first->second;
}

bool FontCache::HasGlyph(const std::string& file, int size, char32_t cp)
{
    return Glyph(file, size, cp).provided;
}

void FontCache::Clear()
{
    C().CloseAll();
}

}  // namespace engine
