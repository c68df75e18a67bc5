#pragma once
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/gfx/Color.h"
#include "engine/gfx/Rect.h"
#include "engine/ui/canvas/UiElement.h"
#include "engine/ui/canvas/VertexHelper.h"

namespace engine {

class Tween;

class Canvas;
struct GlyphRun;
class Material;
class Sprite;
class Texture2D;

/// Something drawn on a canvas: colour, material, raycast target, and a mesh built in its
/// rectangle. Subclasses fill the mesh in OnPopulateMesh; mesh effects on the same object
/// (BaseMeshEffect) rewrite it afterwards.
class Graphic : public UiElement {
public:
    Graphic() { mUiKind = kGraphic; }

    const Color& color() const { return mColor; }
    void SetColor(const Color& c);
    /// Hit by ray casts of the event system.
    bool raycastTarget() const { return mRaycastTarget; }
    void SetRaycastTarget(bool v)
    {
        if (v != mRaycastTarget) MarkUiChanged(transform());
        mRaycastTarget = v;
    }
    /// The material; nullptr means the default UI material.
    const std::shared_ptr<Material>& material() const { return mMaterial; }
    void SetMaterial(std::shared_ptr<Material> m);
    /// Whether masks clip it.
    bool maskable() const { return mMaskable; }
    /// Colour applied on top of color() by transitions (button tints); white by default.
    const Color& tintColor() const { return mTint; }
    void SetTintColor(const Color& c)
    {
        if (!(c == mTint)) MarkUiChanged(transform());
        mTint = c;
    }
    /// Changes the tint at once (fades are the tween module's business).
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    /// The texture drawn (nullptr: plain colour).
    virtual std::shared_ptr<Texture2D> mainTexture() const { return nullptr; }
    /// The sprite drawn, nullptr when none.
    virtual std::shared_ptr<Sprite> activeSprite() const { return nullptr; }
    /// Texts describe their glyphs for the renderer; false for other graphics.
    virtual bool FillGlyphRun(GlyphRun& run)
    {
        (void)run;
        return false;
    }
    /// Sizes the rectangle to the content's natural size (images: the sprite's).
    virtual void SetNativeSize() {}
    /// Extra hit test in local space after the rectangle test; true by default.
    virtual bool IsRaycastLocationValid(const glm::vec2& localPoint) const
    {
        (void)localPoint;
        return true;
    }

    void SetVerticesDirty()
    {
        mVerticesDirty = true;
        MarkUiChanged(transform());
    }
    /// The mesh and the preferred size changed (text, sprite, font).
    void SetLayoutDirty();
    void SetAllDirty() { SetLayoutDirty(); }

    /// The mesh in local space, rebuilt when dirty or when the rectangle changed.
    const VertexHelper& GetMesh();
    /// The nearest canvas above (or on) this object.
    Canvas* canvas() const;
    /// Draw order within its canvas in the last UI update (-1 before).
    int depth() const { return mDepth; }

    void OnEnable() override { SetAllDirty(); }

protected:
    /// Fills vh with the graphic's mesh in local space; the default is a rectangle of color().
    virtual void OnPopulateMesh(VertexHelper& vh);
    /// The colour put on vertices.
    Color32 VertexColor() const { return Color32::From(mColor); }

private:
    friend class Canvas;
    void FadeTint(const Color& end, float duration, bool ignoreTimeScale);

    Color mColor = Color::white();
    Color mTint = Color::white();
    std::weak_ptr<Tween> mTintTween;
    bool mRaycastTarget = true;
    bool mMaskable = true;
    bool mVerticesDirty = true;
    std::shared_ptr<Material> mMaterial;
    VertexHelper mMesh;
    Rect mBuiltRect{-1, -1, -1, -1};
    int mDepth = -1;
    uint64_t mMeshVersion = 0;

    // Canvas-space copy of the mesh kept by the canvas walk, valid while these match.
    std::vector<UIVertex> mCanvasVertices;
    glm::vec2 mCanvasCorners[4] = {};
    glm::vec2 mCanvasMin{0.0f}, mCanvasMax{0.0f};
    const Canvas* mCachedCanvas = nullptr;
    uint32_t mCachedPose = 0;
    uint32_t mCachedCanvasPose = 0;
    uint64_t mCachedMesh = ~uint64_t(0);
    Color mCachedTint;
    float mCachedAlpha = -1.0f;
    uint64_t mCanvasStamp = 0;
    uint64_t mCachedEpoch = 0;
};

}  // namespace engine
