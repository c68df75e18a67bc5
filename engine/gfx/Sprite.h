#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Asset.h"
#include "engine/gfx/Rect.h"
#include "engine/gfx/Texture2D.h"

namespace engine {

/// A region of a texture used by images: pixel rect, slicing border, pivot and pixels per unit.
/// Loaded from "<path>.sprite.json" ({"texture": path, "rect": [x, y, w, h], "border": [l, b, r, t],
/// "pivot": [x, y], "pixelsPerUnit": n}) or a bare "<path>.png" (whole picture).
class Sprite : public Asset {
public:
    /// A sprite over a rect of texture (pivot as a fraction of the rect).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                          const glm::vec2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                          const glm::vec4& border = glm::vec4(0.0f));

    const std::shared_ptr<Texture2D>& texture() const { return mTexture; }
    void SetTexture(std::shared_ptr<Texture2D> t) { mTexture = std::move(t); }
    /// Resource path of the texture file ("" for run-time textures).
    const std::string& texturePath() const { return mTexturePath; }
    void SetTexturePath(std::string p) { mTexturePath = std::move(p); }
    /// Region in texture pixels.
    const Rect& rect() const { return mRect; }
    void SetRect(const Rect& r) { mRect = r; }
    /// Slicing border in pixels: left, bottom, right, top.
    const glm::vec4& border() const { return mBorder; }
    void SetBorder(const glm::vec4& b) { mBorder = b; }
    /// Pivot in pixels from the rect's lower-left corner.
    glm::vec2 pivot() const { return {mPivot.x * mRect.width, mPivot.y * mRect.height}; }
    void SetNormalizedPivot(const glm::vec2& p) { mPivot = p; }
    float pixelsPerUnit() const { return mPixelsPerUnit; }
    void SetPixelsPerUnit(float p) { mPixelsPerUnit = p > 0 ? p : 100.0f; }
    /// Texture coordinates of the rect corners (min.xy, max.xy); the whole 0..1 without a sized texture.
    glm::vec4 uvRect() const;
    /// The sprite's name: the asset name, or the texture's when unnamed.
    std::string spriteName() const;

private:
    std::shared_ptr<Texture2D> mTexture;
    std::string mTexturePath;
    Rect mRect;
    glm::vec4 mBorder{0.0f};
    glm::vec2 mPivot{0.5f, 0.5f};
    float mPixelsPerUnit = 100.0f;
};

}  // namespace engine
