/*
 * Builds sprites over a region of a texture and turns that pixel region into texture coordinates.
 */
#include "engine/gfx/Sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const glm::vec2& pivot,
                                       float pixelsPerUnit, const glm::vec4& border)
{
    auto s = std::make_shared<Sprite>();
    // Read before the move below, which leaves texture null.
    if (texture) s->SetPath(texture->path());
    s->mTexture = std::move(texture);
    s->mRect = rect;
    s->mPivot = pivot;
    s->SetPixelsPerUnit(pixelsPerUnit);
    s->mBorder = border;
    return s;
}

glm::vec4 Sprite::uvRect() const
{
    if (!mTexture || mTexture->width() <= 0 || mTexture->height() <= 0) return {0, 0, 1, 1};
    float tw = static_cast<float>(mTexture->width()), th = static_cast<float>(mTexture->height());
    // On a texture 128 wide, a rect from x 32 to 96 gives u 0.25 to 0.75.
    return {mRect.x / tw, mRect.y / th, mRect.xMax() / tw, mRect.yMax() / th};
}

std::string Sprite::spriteName() const
{
    std::string n = name();
    if (n.empty() && mTexture) n = mTexture->name();
    return n;
}

}  // namespace engine
