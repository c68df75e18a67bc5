/*
 * Converts between picture files and tightly packed RGBA bytes, four per pixel with the top row
 * first. Load builds on ReadRgba and turns the rows over for the texture, while WritePng takes the
 * top-first layout as it is.
 */
#include "engine/render/backend/ImageFile.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <stb/stb_image_write.h>

#include "engine/gfx/Texture2D.h"

namespace engine {

bool ImageFile::ReadRgba(const std::string& file, int& width, int& height, std::vector<uint8_t>& rgba)
{
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R,G,B,A
    // The conversion made a separate surface, so the loaded one can go before the result is
    // checked.
    SDL_FreeSurface(loaded);
    if (!s) return false;
    width = s->w;
    height = s->h;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    SDL_LockSurface(s);
    // Row by row, because a surface's pitch may be larger than width * 4, while rgba has no
    // padding.
    for (int y = 0; y < height; ++y)
        SDL_memcpy(rgba.data() + static_cast<size_t>(y) * width * 4, static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                   static_cast<size_t>(width) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

std::shared_ptr<Texture2D> ImageFile::Load(const std::string& file, std::string& error)
{
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!ReadRgba(file, w, h, rgba)) {
        // IMG_GetError reads SDL's own error text, so a failed conversion is reported here as well
        // as a failed load.
        error = std::string("cannot read picture ") + file + ": " + IMG_GetError();
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>(w, h);
    auto& px = tex->pixels();
    for (int y = 0; y < h; ++y) {
        // With h = 3, texture row 0 takes file row 2.
        const uint8_t* row = rgba.data() + static_cast<size_t>(h - 1 - y) * w * 4;  // texture rows go bottom-up
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * w + x] = Color32{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    }
    tex->Apply();
    tex->SetSourceFile(file);
    return tex;
}

bool ImageFile::WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba)
{
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    return stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace engine
