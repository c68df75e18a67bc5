#pragma once
#include <memory>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/ui/Color.h"
#include "engine/ui/Color32.h"

namespace engine {

/// A picture by size, with an optional CPU copy of its pixels (textures made at run time have one;
/// textures loaded from files only know their size here, the renderer reads the file).
class Texture2D : public Asset {
public:
    Texture2D() = default;
    /// A texture of w x h pixels, every pixel transparent black, with a pixel copy.
    Texture2D(int w, int h);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    /// Size only (file textures).
    void SetSize(int w, int h) { mWidth = w; mHeight = h; }
    bool hasPixels() const { return !mPixels.empty(); }
    /// Row-major pixels from the bottom row up; empty for file textures.
    const std::vector<Color32>& pixels() const { return mPixels; }
    std::vector<Color32>& pixels() { return mPixels; }
    void SetPixels32(const std::vector<Color32>& px) { mPixels = px; }
    /// Pixel (x, y); transparent black outside or without pixels.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    /// Marks the pixels as changed for the renderer.
    void Apply() { ++mVersion; }
    /// Increases on every Apply.
    unsigned version() const { return mVersion; }

private:
    int mWidth = 0;
    int mHeight = 0;
    std::vector<Color32> mPixels;
    unsigned mVersion = 0;
};

}  // namespace engine
