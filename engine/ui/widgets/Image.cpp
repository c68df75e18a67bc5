/*
 * Builds the mesh that shows a sprite in its rectangle. OnPopulateMesh chooses by type: one quad
 * for Simple, up to nine for Sliced, and a cropped quad or a triangle fan for Filled. DrawingRect
 * applies the preserved aspect for Simple and Filled, while Sliced uses the full rectangle.
 * Rectangular pieces go through Quad, whose uv holds left, bottom, right and top. Without a
 * sprite, uv runs from 0 to 1.
 */
#include "engine/ui/widgets/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/layout/RectTransform.h"
#include "engine/gfx/Sprite.h"

namespace engine {

void Image::SetSprite(std::shared_ptr<Sprite> s)
{
    if (s == mSprite) return;
    mSprite = std::move(s);
    // A new sprite can change nativeSize, so more than the vertices is marked.
    SetLayoutDirty();
}

void Image::SetFillAmount(float v)
{
    // Clamping before the comparison means that setting 1.5 on a full image rebuilds nothing.
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == mFillAmount) return;
    mFillAmount = v;
    SetVerticesDirty();
}

glm::vec2 Image::nativeSize() const
{
    if (!mSprite) return {0, 0};
    // A sprite 64 pixels wide at 50 pixels per unit becomes 128 canvas units wide.
    float k = 100.0f / mSprite->pixelsPerUnit();
    return mSprite->rect().size() * k;
}

void Image::SetNativeSize()
{
    RectTransform* rt = rectTransform();
    if (!rt || !mSprite) return;
    glm::vec2 s = nativeSize();
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, s.x);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, s.y);
    SetVerticesDirty();
}

std::shared_ptr<Texture2D> Image::mainTexture() const
{
    return mSprite ? mSprite->texture() : nullptr;
}

Rect Image::DrawingRect() const
{
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    // The height checks also protect the two divisions below.
    if (!mPreserveAspect || !mSprite || mSprite->rect().height <= 0 || r.height <= 0) return r;
    float spriteRatio = mSprite->rect().width / mSprite->rect().height;
    float rectRatio = r.width / r.height;
    glm::vec2 pivot = rt->pivot();
    // A sprite wider than the rectangle keeps the width and loses height: 200x100 in a 100x100
    // rectangle gives 100x50, and a pivot y of 0.5 leaves 25 below it.
    if (spriteRatio > rectRatio) {
        float h = r.width / spriteRatio;
        return {r.x, r.y + (r.height - h) * pivot.y, r.width, h};
    }
    float w = r.height * spriteRatio;
    return {r.x + (r.width - w) * pivot.x, r.y, w, r.height};
}

void Image::Quad(VertexHelper& vh, const Rect& p, const glm::vec4& uv) const
{
    Color32 c = VertexColor();
    UIVertex q[4] = {{{p.xMin(), p.yMin(), 0}, c, {uv.x, uv.y}},
                     {{p.xMin(), p.yMax(), 0}, c, {uv.x, uv.w}},
                     {{p.xMax(), p.yMax(), 0}, c, {uv.z, uv.w}},
                     {{p.xMax(), p.yMin(), 0}, c, {uv.z, uv.y}}};
    vh.AddUIVertexQuad(q);
}

void Image::OnPopulateMesh(VertexHelper& vh)
{
    glm::vec4 uv = mSprite ? mSprite->uvRect() : glm::vec4(0, 0, 1, 1);
    switch (mType) {
    case Type::Simple: Quad(vh, DrawingRect(), uv); break;
    case Type::Sliced:
    case Type::Tiled: Sliced(vh); break;
    case Type::Filled: Filled(vh); break;
    }
}

void Image::Sliced(VertexHelper& vh) const
{
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    glm::vec4 uv = mSprite ? mSprite->uvRect() : glm::vec4(0, 0, 1, 1);
    glm::vec4 b = mSprite ? mSprite->border() : glm::vec4(0.0f);
    if (!mSprite || b == glm::vec4(0.0f)) {
        Quad(vh, r, uv);
        return;
    }
    float k = 100.0f / mSprite->pixelsPerUnit();
    glm::vec4 pb = b * k;  // border in canvas units: left, bottom, right, top
    // Borders wider than the rectangle shrink in proportion.
    if (pb.x + pb.z > r.width && pb.x + pb.z > 0) {
        // Borders of 30 and 10 in a width of 20 shrink by 0.5 to 15 and 5. They then meet, and the
        // empty middle column is skipped below.
        float s = r.width / (pb.x + pb.z);
        pb.x *= s;
        pb.z *= s;
    }
    if (pb.y + pb.w > r.height && pb.y + pb.w > 0) {
        float s = r.height / (pb.y + pb.w);
        pb.y *= s;
        pb.w *= s;
    }
    const Rect& sr = mSprite->rect();
    float tw = (uv.z - uv.x) / (sr.width > 0 ? sr.width : 1), th = (uv.w - uv.y) / (sr.height > 0 ? sr.height : 1);
    float xs[4] = {r.xMin(), r.xMin() + pb.x, r.xMax() - pb.z, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + pb.y, r.yMax() - pb.w, r.yMax()};
    // Texture cuts use the sprite's own border b, not the shrunk pb, so a shrunk border still
    // shows its whole picture.
    float us[4] = {uv.x, uv.x + b.x * tw, uv.z - b.z * tw, uv.z};
    float vs[4] = {uv.y, uv.y + b.y * th, uv.w - b.w * th, uv.w};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (!mFillCenter && x == 1 && y == 1) continue;
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
            Quad(vh, Rect::MinMax(xs[x], ys[y], xs[x + 1], ys[y + 1]), {us[x], vs[y], us[x + 1], vs[y + 1]});
        }
}

void Image::Filled(VertexHelper& vh) const
{
    if (mFillAmount <= 0.0f) return;
    Rect r = DrawingRect();
    glm::vec4 uv = mSprite ? mSprite->uvRect() : glm::vec4(0, 0, 1, 1);
    // Maps a point by its place in the full rectangle, so a partial fill crops the sprite instead
    // of squeezing it.
    auto uvAt = [&](float x, float y) {
        float tx = r.width > 0 ? (x - r.x) / r.width : 0, ty = r.height > 0 ? (y - r.y) / r.height : 0;
        return glm::vec2(uv.x + (uv.z - uv.x) * tx, uv.y + (uv.w - uv.y) * ty);
    };
    if (mFillMethod == FillMethod::Horizontal || mFillMethod == FillMethod::Vertical) {
        Rect p = r;
        if (mFillMethod == FillMethod::Horizontal) {
            float w = r.width * mFillAmount;
            // At fill 0.25 and width 200, origin 1 keeps the rightmost 50 units and the last
            // quarter of the texture.
            p = mFillOrigin == 1 ? Rect{r.xMax() - w, r.y, w, r.height} : Rect{r.x, r.y, w, r.height};
        } else {
            float h = r.height * mFillAmount;
            p = mFillOrigin == 1 ? Rect{r.x, r.yMax() - h, r.width, h} : Rect{r.x, r.y, r.width, h};
        }
        glm::vec2 a = uvAt(p.xMin(), p.yMin()), b = uvAt(p.xMax(), p.yMax());
        Quad(vh, p, {a.x, a.y, b.x, b.y});
        return;
    }
    // Radial fills: a fan from the centre (edge middle or corner) over the swept angle, cut by the rectangle.
    glm::vec2 centre = r.center();
    float startDeg = -90.0f, sweep = 360.0f;
    // Keeps the origin within 0 to 3, the range of the tables below.
    int o = mFillOrigin & 3;
    if (mFillMethod == FillMethod::Radial360) {
        // Angles are in degrees, counter-clockwise from the right, so -90 points down.
        static const float starts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
        startDeg = starts[o];
    } else if (mFillMethod == FillMethod::Radial180) {
        sweep = 180.0f;
        static const glm::vec2 c180[4] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
        // Start angles are for a clockwise sweep: origin 0 sits at the bottom middle and turns
        // from 180 (left) over the top to 0 (right).
        static const float s180[4] = {180.0f, 90.0f, 0.0f, -90.0f};
        centre = {r.x + r.width * c180[o].x, r.y + r.height * c180[o].y};
        startDeg = s180[o];
    } else {
        sweep = 90.0f;
        static const glm::vec2 c90[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static const float s90[4] = {90.0f, 0.0f, -90.0f, 180.0f};
        centre = {r.x + r.width * c90[o].x, r.y + r.height * c90[o].y};
        startDeg = s90[o];
    }
    float dir = mClockwise ? -1.0f : 1.0f;
    // The same half or quarter is swept from its other end: for Radial180 origin 0 the start
    // becomes 0 and the angle rises to 180.
    if (mFillMethod != FillMethod::Radial360 && !mClockwise) startDeg -= sweep;  // sweep back from the far edge
    float total = sweep * mFillAmount;
    // A step covers at most 5 degrees: a full circle takes 72 steps, and a 9 degree sweep still
    // takes 4.
    int steps = std::max(4, static_cast<int>(std::ceil(total / 5.0f)));
    auto edgePoint = [&](float deg) {
        float a = deg * 3.14159265358979f / 180.0f;
        glm::vec2 d{std::cos(a), std::sin(a)};
        // Finds the nearest side the ray heads towards. The small thresholds skip sides that are
        // almost parallel to it, where the division would blow up.
        float t = 1e30f;
        if (d.x > 1e-6f) t = std::min(t, (r.xMax() - centre.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, (r.xMin() - centre.x) / d.x);
        if (d.y > 1e-6f) t = std::min(t, (r.yMax() - centre.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, (r.yMin() - centre.y) / d.y);
        if (t > 1e29f) t = 0;
        return centre + d * t;
    };
    Color32 c = VertexColor();
    int first = vh.currentVertCount();
    glm::vec2 cu = uvAt(centre.x, centre.y);
    // The centre must be added first: edge point i then has index first + i + 1, which the
    // triangles below count on.
    vh.AddVert({centre, 0}, c, cu);
    for (int i = 0; i <= steps; ++i) {
        glm::vec2 p = edgePoint(startDeg + dir * total * static_cast<float>(i) / static_cast<float>(steps));
        vh.AddVert({p, 0}, c, uvAt(p.x, p.y));
        // The first edge point has no predecessor, so triangles begin with the second.
        if (i > 0) vh.AddTriangle(first, first + i, first + i + 1);
    }
}

}  // namespace engine
