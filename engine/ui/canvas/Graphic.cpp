/*
 * Holds a drawn element's colour, material and tint, and builds its mesh on demand. Setters only
 * flag the mesh dirty and mark the UI changed; GetMesh rebuilds later, when the flag is set or the
 * rectangle differs, and then lets mesh effects rewrite the result. The tint takes another path:
 * it is not part of the vertex colour, so a fade changes it without a rebuild.
 */
#include "engine/ui/canvas/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/text/BaseMeshEffect.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/RectTransform.h"

namespace engine {

void Graphic::SetColor(const Color& c)
{
    if (c == mColor) return;
    mColor = c;
    SetVerticesDirty();
}

void Graphic::SetMaterial(std::shared_ptr<Material> m)
{
    if (m != mMaterial) SetVerticesDirty();  // the canvas re-reads texture and material with the mesh
    mMaterial = std::move(m);
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha)
{
    // Without useAlpha the end alpha is the present one, so a fade that is cut short here keeps
    // the alpha it had reached.
    const Color end(target.r, target.g, target.b, useAlpha ? target.a : mTint.a);
    FadeTint(end, duration, ignoreTimeScale);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    FadeTint(Color(mTint.r, mTint.g, mTint.b, alpha), duration, ignoreTimeScale);
}

void Graphic::FadeTint(const Color& end, float duration, bool ignoreTimeScale)
{
    // A new fade replaces the running one, as a button's states follow each other quickly.
    if (auto running = mTintTween.lock()) running->Kill(false);
    if (duration <= 0.0f) {
        SetTintColor(end);
        return;
    }
    // The callbacks hold a Ref and test it at each use, because the tween may outlive the graphic.
    Ref<Graphic> self(this);
    auto tween = Tweens::To<glm::vec4>(
        [self] {
            Graphic* g = self.Get();
            return g ? glm::vec4(g->mTint.r, g->mTint.g, g->mTint.b, g->mTint.a) : glm::vec4(1);
        },
        [self](const glm::vec4& v) {
            if (Graphic* g = self.Get()) g->SetTintColor(Color(v.x, v.y, v.z, v.w));
        },
        glm::vec4(end.r, end.g, end.b, end.a), duration, this);
    tween->SetEase(Ease::Linear);
    tween->SetUnscaled(ignoreTimeScale);
    mTintTween = tween;
}

void Graphic::SetLayoutDirty()
{
    // The flag is set directly because both branches below mark the UI change themselves;
    // SetVerticesDirty would mark it twice.
    mVerticesDirty = true;
    // Only a fitter on the object or a group on its parent reads the preferred size.
    RectTransform* rt = rectTransform();
    if (!rt || rt->FeedsLayout()) MarkLayoutChanged(transform());
    else MarkUiChanged(transform());
}

Canvas* Graphic::canvas() const
{
    return GetComponentInParent<Canvas>(true);
}

void Graphic::OnPopulateMesh(VertexHelper& vh)
{
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    Color32 c = VertexColor();
    UIVertex q[4] = {{{r.xMin(), r.yMin(), 0}, c, {0, 0}},
                     {{r.xMin(), r.yMax(), 0}, c, {0, 1}},
                     {{r.xMax(), r.yMax(), 0}, c, {1, 1}},
                     {{r.xMax(), r.yMin(), 0}, c, {1, 0}}};
    vh.AddUIVertexQuad(q);
}

const VertexHelper& Graphic::GetMesh()
{
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    if (!mVerticesDirty && r == mBuiltRect) return mMesh;
    mBuiltRect = r;
    // Cleared before OnPopulateMesh, so a dirty mark made while the mesh is being filled survives
    // to the next call.
    mVerticesDirty = false;
    // Unique across graphics, so a canvas slot never mistakes a new graphic's mesh for an old one.
    static uint64_t meshCounter = 0;
    mMeshVersion = ++meshCounter;
    mMesh.Clear();
    OnPopulateMesh(mMesh);
    // With a RectTransform the kind mask tells whether there is an effect at all; a plain
    // transform has no such list, so the components are cast one by one.
    if (rt && (rt->uiKinds() & kMeshEffect)) {
        for (UiElement* e : rt->uiElements())
            if ((e->uiKind() & kMeshEffect) && e->isActiveAndEnabled()) static_cast<BaseMeshEffect*>(e)->ModifyMesh(mMesh);
    } else if (!rt) {
        for (const auto& comp : gameObject()->components()) {
            auto* e = dynamic_cast<BaseMeshEffect*>(comp.get());
            if (e && e->isActiveAndEnabled()) e->ModifyMesh(mMesh);
        }
    }
    return mMesh;
}

}  // namespace engine
