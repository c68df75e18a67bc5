#include "engine/render/batch/GlyphAtlas.h"

#include <algorithm>

#include <cmath>

#include <SDL2/SDL.h>
#include <glm/common.hpp>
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
    // Missing glyphs sample texel 2: see-through, with no glyph nor outline for outlined texts.
    mTexture->pixels()[2] = Color32{0, 0, 0, 0};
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
    for (auto& [key, entry] : mOutlined) entry.uv *= 0.5f;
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
    mOutlined.clear();
    mPenX = 1;
    mPenY = 1;
    mRowHeight = 0;
    NewTexture(mStartSize);
}

uint64_t GlyphAtlas::Key(const std::string& fontFile, int pixelSize, char32_t cp)
{
    auto fid = mFontIds.try_emplace(fontFile, static_cast<int>(mFontIds.size())).first->second;
    return (static_cast<uint64_t>(fid) << 48) | (static_cast<uint64_t>(pixelSize & 0xFFFF) << 32) | cp;
}

bool GlyphAtlas::Coverage(const std::string& fontFile, int pixelSize, char32_t cp, std::vector<uint8_t>& cover, int& w,
                          int& h)
{
    auto* font = static_cast<TTF_Font*>(Font(fontFile, pixelSize));
    int minX = 0, maxX = 0, minY = 0, maxY = 0, adv = 0;
    if (!font || !TTF_GlyphIsProvided32(font, cp) || TTF_GlyphMetrics32(font, cp, &minX, &maxX, &minY, &maxY, &adv) != 0 ||
        maxX <= minX || maxY <= minY)
        return false;
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
    SDL_Surface* s = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    if (!s) return false;
    // The rendered cell has the baseline at the ascent and the pen at column max(0, -minX);
    // cut out the ink box the layout placed.
    int ascent = TTF_FontAscent(font);
    int penX = minX < 0 ? -minX : 0;
    int x0 = std::clamp(penX + minX, 0, s->w), x1 = std::clamp(penX + maxX, 0, s->w);
    int y0 = std::clamp(ascent - maxY, 0, s->h), y1 = std::clamp(ascent - minY, 0, s->h);
    w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        cover.assign(static_cast<size_t>(w) * h, 0);
        SDL_LockSurface(s);
        for (int yy = 0; yy < h; ++yy) {
            const auto* row = static_cast<const uint8_t*>(s->pixels) + (y0 + yy) * s->pitch;
            for (int xx = 0; xx < w; ++xx) cover[static_cast<size_t>(yy) * w + xx] = row[(x0 + xx) * 4 + 3];
        }
        SDL_UnlockSurface(s);
    }
    SDL_FreeSurface(s);
    return w > 0 && h > 0;
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y)
{
    auto place = [&] {
        bool packed = Pack(w, h, x, y);
        while (!packed && Grow()) packed = Pack(w, h, x, y);
        return packed;
    };
    if (place()) return true;
    // Full at the largest size: start over in a new texture. Geometry built before holds the old
    // one, where its glyphs still are.
    ++mResets;
    Clear();
    return place();  // false only for a glyph larger than the whole atlas
}

const GlyphAtlas::Entry& GlyphAtlas::Get(const std::string& fontFile, int pixelSize, char32_t cp)
{
    const uint64_t key = Key(fontFile, pixelSize, cp);
    if (auto it = mEntries.find(key); it != mEntries.end()) return it->second;
    Entry e;
    std::vector<uint8_t> cover;
    int w = 0, h = 0, ax = 0, ay = 0;
    if (Coverage(fontFile, pixelSize, cp, cover, w, h) && Place(w, h, ax, ay)) {
        auto& px = mTexture->pixels();
        for (int yy = 0; yy < h; ++yy) {
            // Texture rows go bottom-up: the glyph's top row lands highest.
            int ty = ay + (h - 1 - yy);
            for (int xx = 0; xx < w; ++xx)
                px[static_cast<size_t>(ty * mSize + ax + xx)] =
                    Color32{255, 255, 255, cover[static_cast<size_t>(yy) * w + xx]};
        }
        mTexture->Apply();
        float inv = 1.0f / static_cast<float>(mSize);
        e.uv = {ax * inv, ay * inv, (ax + w) * inv, (ay + h) * inv};
        e.valid = true;
    }
    return mEntries[key] = e;
}

const GlyphAtlas::Entry& GlyphAtlas::GetOutlined(const std::string& fontFile, int pixelSize, char32_t cp, glm::vec2 reach,
                                                 glm::ivec2 layoutSize)
{
    glm::vec2 layoutReach = glm::clamp(glm::abs(reach), glm::vec2(0.0f), glm::vec2(64.0f));
    const OutlinedKey key{Key(fontFile, pixelSize, cp), static_cast<int>(std::lround(layoutReach.x * 64.0f)),
                          static_cast<int>(std::lround(layoutReach.y * 64.0f)), layoutSize.x, layoutSize.y};
    if (auto it = mOutlined.find(key); it != mOutlined.end()) return it->second;
    Entry e;
    std::vector<uint8_t> cover;
    int w = 0, h = 0, ax = 0, ay = 0;
    if (!Coverage(fontFile, pixelSize, cp, cover, w, h)) return mOutlined[key] = e;
    // The glyph's quad stretches its ink box over the layout's box, which the raster's rounding
    // makes a little larger or smaller: the reach stretches alike.
    reach = layoutReach * glm::vec2(layoutSize.x > 0 ? static_cast<float>(w) / layoutSize.x : 1.0f,
                                    layoutSize.y > 0 ? static_cast<float>(h) / layoutSize.y : 1.0f);
    reach = glm::min(reach, glm::vec2(64.0f));
    // A margin of the reach and one texel more: filtering at the grown quad's edge reads no
    // further, so it never meets a neighbour. The screen filters the picture once more between
    // its texel centres, so the texels hold the values at the centres of the glyph's texels,
    // where the glyph's own filtering bends: filtered straight between them, the picture follows
    // it. Copies shifted by a fraction of a texel bend half-way between, and their thin outline
    // would blur; where two copies' soft edges overlap on a small glyph, a texel is too coarse.
    // Those pictures have twice the texels each way, on the centres and half-way between.
    auto fraction = [](float v) { return std::abs(v - std::round(v)); };
    const int k = fraction(reach.x) > 0.02f || fraction(reach.y) > 0.02f || h < 32 ? 2 : 1;
    const float first = k == 1 ? 0.5f : 0.0f;  // the first texel's centre, in glyph texels
    const int px0 = static_cast<int>(std::ceil(reach.x)) + 1, py0 = static_cast<int>(std::ceil(reach.y)) + 1;
    const int cw = k * (w + 2 * px0) + (k - 1), ch = k * (h + 2 * py0) + (k - 1);
    if (Place(cw, ch, ax, ay)) {
        // The glyph filtered as its own quad samples it, at a point of its ink box (texel i spans
        // i..i + 1). The copies' quads end where the grown quad does, which cuts them there.
        auto at = [&](float x, float y) {
            auto texel = [&](int ix, int iy) -> float {
                if (ix < 0 || iy < 0 || ix >= w || iy >= h) return 0.0f;
                return cover[static_cast<size_t>(iy) * w + ix] / 255.0f;
            };
            x -= 0.5f, y -= 0.5f;
            const float fx = std::floor(x), fy = std::floor(y);
            const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
            const float tx = x - fx, ty = y - fy;
            return (texel(ix, iy) * (1 - tx) + texel(ix + 1, iy) * tx) * (1 - ty) +
                   (texel(ix, iy + 1) * (1 - tx) + texel(ix + 1, iy + 1) * tx) * ty;
        };
        // Green marks the ink box, where a glyph's own quad ends: filtered, it crosses one half
        // right on the box's edge. A pixel centred on the edge itself is the quad's on its left
        // and top edges only, as the rasteriser fills quads; the mark there is just over or
        // just under one half alike.
        auto inBox = [](float v, int size, float lead, float trail) {
            return v > 0.0f && v < size ? 1.0f : (v == 0.0f ? lead : (v == size ? trail : 0.0f));
        };
        constexpr float kOver = 128.0f / 255.0f, kUnder = 127.0f / 255.0f;
        const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        auto& px = mTexture->pixels();
        for (int yy = 0; yy < ch; ++yy) {
            const int ty = ay + (ch - 1 - yy);  // rows bottom-up, as the plain glyphs
            const float gy = (static_cast<float>(yy) + first) / k - static_cast<float>(py0);
            for (int xx = 0; xx < cw; ++xx) {
                const float gx = (static_cast<float>(xx) + first) / k - static_cast<float>(px0);
                // The copies blended over one another: what shows of each is what the ones
                // before left uncovered.
                // Blue holds their summed coverage (a quarter of it), which tells how many
                // overlap: in a see-through colour each adds its own share.
                float clear = 1.0f, sum = 0.0f;
                for (int c = 0; c < 4; ++c) {
                    const float g = at(gx + ((c & 1) ? reach.x : -reach.x), gy + ((c & 2) ? reach.y : -reach.y));
                    clear *= 1.0f - g;
                    sum += g;
                }
                px[static_cast<size_t>(ty * mSize + ax + xx)] =
                    Color32{byte(at(gx, gy)), byte(inBox(gx, w, kOver, kUnder) * inBox(gy, h, kUnder, kOver)),
                            byte(sum * 0.25f), byte(1.0f - clear)};
            }
        }
        mTexture->Apply();
        float inv = 1.0f / static_cast<float>(mSize);
        // Texel centre j stands for the glyph's point (j + first) / k - margin.
        const float shift = 0.5f - first;
        e.uv = {(ax + k * (px0 - reach.x) + shift) * inv, (ay + k * (py0 - reach.y) + shift) * inv,
                (ax + k * (px0 + w + reach.x) + shift) * inv, (ay + k * (py0 + h + reach.y) + shift) * inv};
        e.valid = true;
    }
    return mOutlined[key] = e;
}

}  // namespace engine
