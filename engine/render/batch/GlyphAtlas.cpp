#include "engine/render/batch/GlyphAtlas.h"

#include <algorithm>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "engine/gfx/Texture2D.h"

namespace engine {

GlyphAtlas::GlyphAtlas(int maxSize, int startSize)
    : mStartSize(std::min(startSize, maxSize)), mMaxSize(maxSize), mSize(mStartSize)
{
    NewTexture(mSize);
}

void GlyphAtlas::NewTexture(int size)
{
    mSize = size;
    mTexture = std::make_shared<Texture2D>(size, size);
    for (auto& p : mTexture->pixels()) p = Color32{255, 255, 255, 0};
    // A solid corner texel lets plain quads share the atlas texture.
    mTexture->pixels()[0] = Color32{255, 255, 255, 255};
    mTexture->SetPath("GlyphAtlas");
    mTexture->Apply();
}

bool GlyphAtlas::Grow()
{
    if (mSize * 2 > mMaxSize) return false;
    const std::shared_ptr<Texture2D> old = mTexture;
    const int oldSize = mSize;
    NewTexture(oldSize * 2);
    // Same texel places in a texture twice the size: the glyphs keep their rows, their texture
    // coordinates halve (exactly, in binary), and what was drawn with the old texture stays right.
    auto& px = mTexture->pixels();
    const auto& from = old->pixels();
    for (int y = 0; y < oldSize; ++y)
        std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(y) * oldSize, oldSize,
                    px.begin() + static_cast<std::ptrdiff_t>(y) * mSize);
    mTexture->Apply();
    for (auto& [key, entry] : mEntries) entry.uv *= 0.5f;
    ++mResets;
    return true;
}

GlyphAtlas::~GlyphAtlas()
{
    if (TTF_WasInit())
        for (auto& [k, f] : mFonts)
            if (f.font) TTF_CloseFont(static_cast<TTF_Font*>(f.font));
}

GlyphAtlas& GlyphAtlas::Shared()
{
    static GlyphAtlas atlas;
    return atlas;
}

void* GlyphAtlas::Font(const std::string& file, int pixelSize)
{
    // One opened font a file, set to the size asked for: every size opened on its own holds its
    // own copy of the font's tables (about 1.5 MB for the Chinese one).
    auto it = mFonts.find(file);
    if (it == mFonts.end()) {
        void* opened = (TTF_WasInit() || TTF_Init() == 0) ? TTF_OpenFont(file.c_str(), pixelSize) : nullptr;
        it = mFonts.emplace(file, OpenedFont{opened, pixelSize}).first;
    }
    OpenedFont& f = it->second;
    auto* font = static_cast<TTF_Font*>(f.font);
    if (font && f.size != pixelSize) {
        if (TTF_SetFontSize(font, pixelSize) != 0) return nullptr;
        f.size = pixelSize;
    }
    return font;
}

bool GlyphAtlas::Pack(int w, int h, int& x, int& y)
{
    if (w + 2 > mSize || h + 2 > mSize) return false;
    if (mPenX + w + 1 > mSize) {
        mPenX = 1;
        mPenY += mRowHeight + 1;
        mRowHeight = 0;
    }
    if (mPenY + h + 1 > mSize) return false;
    x = mPenX;
    y = mPenY;
    mPenX += w + 1;
    mRowHeight = std::max(mRowHeight, h);
    return true;
}

void GlyphAtlas::Clear()
{
    mEntries.clear();
    mPenX = 1;
    mPenY = 1;
    mRowHeight = 0;
    NewTexture(mStartSize);
}

const GlyphAtlas::Entry& GlyphAtlas::Get(const std::string& fontFile, int pixelSize, char32_t cp)
{
    auto fid = mFontIds.try_emplace(fontFile, static_cast<int>(mFontIds.size())).first->second;
    uint64_t key = (static_cast<uint64_t>(fid) << 48) | (static_cast<uint64_t>(pixelSize & 0xFFFF) << 32) | cp;
    if (auto it = mEntries.find(key); it != mEntries.end()) return it->second;

    Entry e;
    auto* font = static_cast<TTF_Font*>(Font(fontFile, pixelSize));
    int minX = 0, maxX = 0, minY = 0, maxY = 0, adv = 0;
    if (font && TTF_GlyphIsProvided32(font, cp) && TTF_GlyphMetrics32(font, cp, &minX, &maxX, &minY, &maxY, &adv) == 0 &&
        maxX > minX && maxY > minY) {
        SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
        SDL_Surface* s = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
        if (rendered) SDL_FreeSurface(rendered);
        if (s) {
            // The rendered cell has the baseline at the ascent and the pen at column max(0, -minX);
            // cut out the ink box the layout placed.
            int ascent = TTF_FontAscent(font);
            int penX = minX < 0 ? -minX : 0;
            int x0 = std::clamp(penX + minX, 0, s->w), x1 = std::clamp(penX + maxX, 0, s->w);
            int y0 = std::clamp(ascent - maxY, 0, s->h), y1 = std::clamp(ascent - minY, 0, s->h);
            int w = x1 - x0, h = y1 - y0;
            int ax = 0, ay = 0;
            auto place = [&] {
                bool packed = Pack(w, h, ax, ay);
                while (!packed && Grow()) packed = Pack(w, h, ax, ay);
                return packed;
            };
            bool packed = w > 0 && h > 0 && place();
            if (w > 0 && h > 0 && !packed) {
                // Full at the largest size: start over in a new texture. Geometry built before
                // holds the old one, where its glyphs still are.
                ++mResets;
                Clear();
                packed = place();  // false only for a glyph larger than the whole atlas
            }
            if (packed) {
                SDL_LockSurface(s);
                auto& px = mTexture->pixels();
                for (int yy = 0; yy < h; ++yy) {
                    const auto* row = static_cast<const uint8_t*>(s->pixels) + (y0 + yy) * s->pitch;
                    // Texture rows go bottom-up: the glyph's top row lands highest.
                    int ty = ay + (h - 1 - yy);
                    for (int xx = 0; xx < w; ++xx)
                        px[static_cast<size_t>(ty * mSize + ax + xx)] = Color32{255, 255, 255, row[(x0 + xx) * 4 + 3]};
                }
                SDL_UnlockSurface(s);
                mTexture->Apply();
                float inv = 1.0f / static_cast<float>(mSize);
                e.uv = {ax * inv, ay * inv, (ax + w) * inv, (ay + h) * inv};
                e.valid = true;
            }
            SDL_FreeSurface(s);
        }
    }
    return mEntries[key] = e;
}

}  // namespace engine
