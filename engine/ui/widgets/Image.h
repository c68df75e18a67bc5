#pragma once
#include <memory>

#include "engine/ui/canvas/Graphic.h"

namespace engine {

class Sprite;

/// A sprite (or a plain colour without one) drawn in the rectangle: whole, nine-sliced by the
/// sprite's border (Tiled draws as Sliced), or filled to fillAmount.
class Image : public Graphic {
public:
    Image() { mUiKind |= kImage; }
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    /// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial360 0 bottom,
    /// 1 right, 2 top, 3 left; Radial180 0 bottom, 1 left, 2 top, 3 right; Radial90 0 bottom-left,
    /// 1 top-left, 2 top-right, 3 bottom-right.

    const std::shared_ptr<Sprite>& sprite() const { return mSprite; }
    void SetSprite(std::shared_ptr<Sprite> s);
    Type type() const { return mType; }
    void SetType(Type t)
    {
        mType = t;
        SetVerticesDirty();
    }
    FillMethod fillMethod() const { return mFillMethod; }
    void SetFillMethod(FillMethod m)
    {
        mFillMethod = m;
        SetVerticesDirty();
    }
    int fillOrigin() const { return mFillOrigin; }
    void SetFillOrigin(int o)
    {
        mFillOrigin = o;
        SetVerticesDirty();
    }
    float fillAmount() const { return mFillAmount; }
    /// Clamped to 0..1.
    void SetFillAmount(float v);
    bool fillClockwise() const { return mClockwise; }
    void SetFillClockwise(bool v)
    {
        mClockwise = v;
        SetVerticesDirty();
    }
    bool fillCenter() const { return mFillCenter; }
    void SetFillCenter(bool v)
    {
        mFillCenter = v;
        SetVerticesDirty();
    }
    bool preserveAspect() const { return mPreserveAspect; }
    void SetPreserveAspect(bool v)
    {
        mPreserveAspect = v;
        SetVerticesDirty();
    }

    /// The sprite's size in canvas units (pixels scaled by 100 / pixelsPerUnit); zero without one.
    glm::vec2 nativeSize() const;
    void SetNativeSize() override;
    std::shared_ptr<Texture2D> mainTexture() const override;
    std::shared_ptr<Sprite> activeSprite() const override { return mSprite; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Rect DrawingRect() const;
    void Quad(VertexHelper& vh, const Rect& pos, const glm::vec4& uv) const;
    void Sliced(VertexHelper& vh) const;
    void Filled(VertexHelper& vh) const;

    std::shared_ptr<Sprite> mSprite;
    Type mType = Type::Simple;
    FillMethod mFillMethod = FillMethod::Radial360;
    int mFillOrigin = 0;
    float mFillAmount = 1.0f;
    bool mClockwise = true;
    bool mFillCenter = true;
    bool mPreserveAspect = false;
};

}  // namespace engine
