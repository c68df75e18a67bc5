/*
 * Draws one quad over the element's rectangle, with the UV rectangle choosing which part of the
 * texture is stretched across it. The setters store a value and mark the vertices dirty; the quad
 * itself is built in OnPopulateMesh.
 */
#include "engine/ui/widgets/RawImage.h"

#include "engine/ui/layout/RectTransform.h"
#include "engine/gfx/Texture2D.h"

namespace engine {

void RawImage::SetTexture(std::shared_ptr<Texture2D> t)
{
    // Compared by pointer, so handing in the same texture object after its pixels changed does not
    // rebuild the mesh.
    if (t == mTexture) return;
    mTexture = std::move(t);
    SetVerticesDirty();
}

void RawImage::SetUvRect(const glm::vec4& r)
{
    if (r == mUvRect) return;
    mUvRect = r;
    SetVerticesDirty();
}

void RawImage::SetNativeSize()
{
    RectTransform* rt = rectTransform();
    if (!rt || !mTexture) return;
    // A 512x256 texture with a UV rectangle of (0, 0, 0.5, 1) gives an element 256 by 256.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, static_cast<float>(mTexture->width()) * mUvRect.z);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, static_cast<float>(mTexture->height()) * mUvRect.w);
    SetVerticesDirty();
}

void RawImage::OnPopulateMesh(VertexHelper& vh)
{
    RectTransform* rt = rectTransform();
    Rect p = rt ? rt->rect() : Rect{};
    Color32 c = VertexColor();
    // Texture rows run from the bottom up, as the rectangle's y does.
    const float u0 = mUvRect.x, v0 = mUvRect.y, u1 = mUvRect.x + mUvRect.z, v1 = mUvRect.y + mUvRect.w;
    UIVertex q[4] = {{{p.xMin(), p.yMin(), 0}, c, {u0, v0}},
                     {{p.xMin(), p.yMax(), 0}, c, {u0, v1}},
                     {{p.xMax(), p.yMax(), 0}, c, {u1, v1}},
                     {{p.xMax(), p.yMin(), 0}, c, {u1, v0}}};
    vh.AddUIVertexQuad(q);
}

}  // namespace engine
