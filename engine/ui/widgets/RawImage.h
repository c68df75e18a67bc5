#pragma once
#include <memory>

#include <glm/vec4.hpp>

#include "engine/ui/canvas/Graphic.h"

namespace engine {

class Texture2D;

/// Shows a whole texture (or the part uvRect names) in its rectangle, with no sprite: pictures
/// made at run time and render textures a camera draws into (a 3D model inside a window).
class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture2D>& texture() const { return mTexture; }
    void SetTexture(std::shared_ptr<Texture2D> t);
    /// The part of the texture shown, as (x, y, width, height) in 0..1; the whole texture by default.
    const glm::vec4& uvRect() const { return mUvRect; }
    void SetUvRect(const glm::vec4& r);

    std::shared_ptr<Texture2D> mainTexture() const override { return mTexture; }
    /// Sizes the rectangle to the texture's pixels times the shown part.
    void SetNativeSize() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Texture2D> mTexture;
    glm::vec4 mUvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
