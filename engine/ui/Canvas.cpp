/*
 * Keeps a registry of enabled canvases and updates the root ones in sorting order. An update
 * places the canvas, then walks its object tree once, running layout, gathering group and mask
 * state and recording hit entries and, when asked, meshes. Both lists are in the root canvas's
 * local space, so drawing and ray casts share one coordinate system. RaycastTop later maps a
 * screen point into that space and searches the hit entries backwards, so its answer reflects the
 * geometry of the last update.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

// Holds canvases in the order they were enabled, which also decides between equal sorting orders
// in rootCanvases.
std::vector<Ref<Canvas>>& Registry() {
    static std::vector<Ref<Canvas>> list;
    return list;
}

// The sign tells on which side of the line a-b the point lies: for a (0,0), b (2,0) and p (1,1) it
// is 2, and for p (1,-1) it is -2.
float Cross(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Inside a convex quad (either winding), edges included.
bool InQuad(const glm::vec2 q[4], const glm::vec2& p) {
    bool pos = false, neg = false;
    for (int i = 0; i < 4; ++i) {
        float c = Cross(q[i], q[(i + 1) % 4], p);
        if (c > 0) pos = true;
        if (c < 0) neg = true;
    }
    // Mixed signs mean the point is outside. A zero sets neither flag, which is what lets edge
    // points pass.
    return !(pos && neg);
}

bool SameVec(const glm::vec3& a, const glm::vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

// What an object inherits from those above it during Walk. clip means something only while clipped
// is true, and canvasFromWorld stays the same for the whole walk.
struct Canvas::WalkState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
    glm::mat4 canvasFromWorld{1.0f};
    int depth = 0;
};

void Canvas::OnEnable() {
    // Place sizes the canvas through its RectTransform, so one is added if the transform isn't one
    // already.
    if (!dynamic_cast<RectTransform*>(transform())) gameObject()->AddComponent<RectTransform>();
    Registry().push_back(Ref<Canvas>(this));
}

void Canvas::OnDisable() {
    std::erase_if(Registry(), [this](const Ref<Canvas>& r) { return !r || r.Get() == this; });
}

// Looks at the enabled flag of the canvases above, so a disabled Canvas component in between
// doesn't make this one nested.
bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // The climb goes on after a match, so the outermost enabled canvas wins; with none above, the
    // result is this canvas.
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

std::vector<Canvas*> Canvas::rootCanvases() {
    std::vector<Canvas*> out;
    auto& reg = Registry();
    // Dead references go first, because the loop below calls through the pointer without a null
    // check.
    std::erase_if(reg, [](const Ref<Canvas>& r) { return !r; });
    for (auto& r : reg)
        if (Canvas* c = r.Get(); c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : rootCanvases()) c->UpdateCanvas(true);
}

void Canvas::UpdateLayoutAndHits() {
    for (Canvas* c : rootCanvases()) c->UpdateCanvas(false);
}

// Sizes the canvas in its own units and scales it back up to the screen. On a 1920x1080 screen
// with factor 2, the size is 960x540, the scale 2 and the centre (960,540).
void Canvas::Place() {
    auto* rt = rectTransform();
    if (!rt || renderMode == RenderMode::WorldSpace) {
        mScaleFactor = 1.0f;
        return;
    }
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    auto* scaler = GetComponent<CanvasScaler>();
    mScaleFactor = scaler && scaler->enabled() ? scaler->ComputeScaleFactor(sw, sh) : 1.0f;
    // Written as a negation so that NaN is caught along with zero and negative factors, before the
    // divisions below.
    if (!(mScaleFactor > 0)) mScaleFactor = 1.0f;
    glm::vec2 size{sw / mScaleFactor, sh / mScaleFactor};
    if (rt->anchorMin() != glm::vec2(0) || rt->anchorMax() != glm::vec2(0) || rt->pivot() != glm::vec2(0.5f) ||
        rt->sizeDelta() != size)
        rt->SetLayout({0, 0}, {0, 0}, {0.5f, 0.5f}, rt->anchoredPosition(), size);

    glm::vec3 pos{sw * 0.5f, sh * 0.5f, 0.0f};
    glm::quat rot{1, 0, 0, 0};
    glm::vec3 scale{mScaleFactor, mScaleFactor, 1.0f};
    Camera* cam = worldCamera.Get();
    // A camera inside this canvas is refused, since placing the canvas in front of it would move
    // the camera too.
    if (renderMode == RenderMode::ScreenSpaceCamera && cam && cam->isActiveAndEnabled() &&
        !cam->transform()->IsChildOf(rt)) {
        const Transform* ct = cam->transform();
        // World height visible at the plane divided by the screen height. With 1000 pixels, an
        // orthographic size of 5 gives 0.01 units per pixel; a 90 degree field of view at distance
        // 100 gives 0.2.
        float unitsPerPixel = cam->orthographic
                                  ? 2.0f * cam->orthographicSize / sh
                                  : 2.0f * planeDistance * std::tan(glm::radians(cam->fieldOfView) * 0.5f) / sh;
        pos = ct->position() + ct->forward() * planeDistance;
        rot = ct->rotation();
        float s = unitsPerPixel * mScaleFactor;
        scale = {s, s, s};
    } else if (rt->parent()) {
        // A canvas under another object keeps its place; only its size follows the screen.
        return;
    }
    // Each value is written only when it differs, so an unchanged canvas leaves its transform
    // alone.
    if (!SameVec(rt->position(), pos)) rt->SetPosition(pos);
    if (rt->rotation() != rot) rt->SetRotation(rot);
    if (!SameVec(rt->localScale(), scale)) rt->SetLocalScale(scale);
}

bool Canvas::ScreenToCanvas(const glm::vec2& screen, glm::vec2& out) const {
    if (renderMode != RenderMode::WorldSpace) {
        float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
        // Undoes the centring and scaling of Place: with 1920x1080 and factor 2, (1160,540)
        // becomes (100,0).
        out = (screen - glm::vec2(sw * 0.5f, sh * 0.5f)) / mScaleFactor;
        return true;
    }
    Camera* cam = worldCamera.Get() ? worldCamera.Get() : Camera::main();
    if (!cam) {
        // Without a camera, screen coordinates are taken as world coordinates at z 0;
        // CanvasToScreen makes the same assumption.
        glm::vec3 l = transform()->InverseTransformPoint({screen.x, screen.y, 0});
        out = {l.x, l.y};
        return true;
    }
    Ray ray = cam->ScreenPointToRay(screen);
    glm::vec3 n = transform()->forward(), p0 = transform()->position();
    float d = glm::dot(ray.direction, n);
    // A ray almost parallel to the canvas has no usable crossing, and the division below would
    // blow up. A negative t means the plane lies behind the ray's origin. In both cases out is
    // left untouched.
    if (std::abs(d) < 1e-8f) return false;
    float t = glm::dot(p0 - ray.origin, n) / d;
    if (t < 0) return false;
    glm::vec3 l = transform()->InverseTransformPoint(ray.GetPoint(t));
    out = {l.x, l.y};
    return true;
}

glm::vec2 Canvas::CanvasToScreen(const glm::vec2& p) const {
    if (renderMode != RenderMode::WorldSpace) {
        float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
        return p * mScaleFactor + glm::vec2(sw * 0.5f, sh * 0.5f);
    }
    glm::vec3 w = transform()->TransformPoint({p.x, p.y, 0});
    Camera* cam = worldCamera.Get() ? worldCamera.Get() : Camera::main();
    if (!cam) return {w.x, w.y};
    glm::vec3 s = cam->WorldToScreenPoint(w);
    return {s.x, s.y};
}

glm::vec2 Canvas::WorldToScreen(const glm::vec3& world) const {
    // Dropping the local z moves the point straight onto the canvas plane along its local z axis,
    // before it is mapped to the screen.
    glm::vec3 l = transform()->InverseTransformPoint(world);
    return CanvasToScreen({l.x, l.y});
}

void Canvas::UpdateCanvas(bool withMeshes) {
    // Must come first, because the matrices, rect and scale factor read below depend on the
    // placement.
    Place();
    mHits.clear();
    // A layout-only update keeps the items and meshes of the last full one, though the matrices
    // and scale are still refreshed.
    if (withMeshes) mDrawList.Clear();
    WalkState st;
    st.canvasFromWorld = transform()->worldToLocalMatrix();
    mDrawList.canvasToWorld = transform()->localToWorldMatrix();
    if (auto* rt = rectTransform()) mDrawList.canvasRect = rt->rect();
    mDrawList.scaleFactor = mScaleFactor;
    mDrawList.sortingOrder = sortingOrder;
    Walk(gameObject(), st, withMeshes);
}

// Handles one object in two passes, then its children. The first pass runs layout and gathers
// state from the components; graphics wait for the second, so a group or mask affects them
// wherever it stands in the component list. Parent layout also runs before the children's rects
// are read.
void Canvas::Walk(GameObject* go, WalkState& st, bool withMeshes) {
    if (!go->activeInHierarchy()) return;
    WalkState saved = st;
    UiElement* graphics[8];
    int graphicCount = 0;
    bool hideOwnGraphic = false;
    for (const auto& comp : go->components()) {
        auto* e = dynamic_cast<UiElement*>(comp.get());
        if (!e) continue;
        uint32_t k = e->uiKind();
        if (k & kCanvasGroup) {
            auto* g = static_cast<CanvasGroup*>(e);
            if (!g->enabled()) continue;
            // Replaces the inherited values instead of combining them: under a group of alpha 0.5,
            // a group of 0.5 gives 0.25 normally but 0.5 here.
            if (g->ignoreParentGroups) {
                st.alpha = g->alpha;
                st.interactable = g->interactable;
                st.blocks = g->blocksRaycasts;
            } else {
                st.alpha *= g->alpha;
                st.interactable = st.interactable && g->interactable;
                st.blocks = st.blocks && g->blocksRaycasts;
            }
        } else if (k & kSizeFitter) {
            if (e->isActiveAndEnabled()) static_cast<ContentSizeFitter*>(e)->Apply();
        } else if (k & kLayoutGroup) {
            if (e->isActiveAndEnabled()) static_cast<LayoutGroup*>(e)->Arrange();
        } else if (k & kMask) {
            if (!e->isActiveAndEnabled()) continue;
            if (auto* m = dynamic_cast<Mask*>(e); m && !m->showMaskGraphic) hideOwnGraphic = true;
            if (RectTransform* rt = e->rectTransform()) {
                glm::vec3 wc[4];
                rt->GetWorldCorners(wc);
                // The clip is the axis-aligned box around the four corners in canvas space, so a
                // rotated mask clips to its bounds, not its exact shape. Nested masks intersect.
                float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
                for (auto& c : wc) {
                    glm::vec4 p = st.canvasFromWorld * glm::vec4(c, 1.0f);
                    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
                }
                Rect r = Rect::MinMax(x0, y0, x1, y1);
                st.clip = st.clipped ? st.clip.Intersect(r) : r;
                st.clipped = true;
            }
        } else if (k & (kGraphic | kSelectable)) {
            // The array bounds this: graphics and selectables beyond the eighth on one object are
            // passed over.
            if (graphicCount < 8) graphics[graphicCount++] = e;
        }
    }

    for (int i = 0; i < graphicCount; ++i) {
        UiElement* e = graphics[i];
        if (e->uiKind() & kSelectable) {
            static_cast<Selectable*>(e)->SetGroupsAllowInteraction(st.interactable);
            continue;
        }
        auto* g = static_cast<Graphic*>(e);
        if (!g->isActiveAndEnabled()) continue;
        RectTransform* rt = g->rectTransform();
        if (!rt) continue;
        // The counter runs on through the whole tree, so a later-drawn graphic has a higher depth.
        g->mDepth = st.depth++;
        glm::mat4 m = st.canvasFromWorld * rt->localToWorldMatrix();
        bool clipped = st.clipped && g->maskable();
        // Recorded before the mesh and visibility checks, so a graphic hidden by its mask, or with
        // an empty mesh, can still be hit.
        if (g->raycastTarget()) {
            HitEntry h;
            h.graphic = Ref<Graphic>(g);
            glm::vec3 lc[4];
            rt->GetLocalCorners(lc);
            for (int c = 0; c < 4; ++c) {
                glm::vec4 p = m * glm::vec4(lc[c], 1.0f);
                h.corners[c] = {p.x, p.y};
            }
            h.clip = st.clip;
            h.clipped = clipped;
            h.blocks = st.blocks;
            mHits.push_back(h);
        }
        if (!withMeshes || hideOwnGraphic) continue;
        if (clipped && (st.clip.width <= 0 || st.clip.height <= 0)) continue;
        const VertexHelper& mesh = g->GetMesh();
        if (mesh.currentIndexCount() == 0) continue;
        DrawItem item;
        item.graphic = Ref<Graphic>(g);
        item.texture = g->mainTexture();
        item.sprite = g->activeSprite();
        item.material = g->material();
        // Both offsets are taken before anything is appended, so they mark where this item's data
        // starts.
        item.firstVertex = static_cast<uint32_t>(mDrawList.vertices.size());
        item.vertexCount = static_cast<uint32_t>(mesh.currentVertCount());
        item.firstIndex = static_cast<uint32_t>(mDrawList.indices.size());
        item.indexCount = static_cast<uint32_t>(mesh.currentIndexCount());
        item.clipped = clipped;
        item.clipRect = st.clip;
        const Color& tint = g->tintColor();
        float a = st.alpha * tint.a;
        for (UIVertex v : mesh.vertices()) {
            glm::vec4 p = m * glm::vec4(v.position, 1.0f);
            v.position = {p.x, p.y, p.z};
            if (a != 1.0f || tint.r != 1.0f || tint.g != 1.0f || tint.b != 1.0f) {
                // Clamping the factor keeps the product within a byte: 255 at 0.5 rounds to 128.
                v.color.r = static_cast<uint8_t>(std::lround(v.color.r * std::clamp(tint.r, 0.0f, 1.0f)));
                v.color.g = static_cast<uint8_t>(std::lround(v.color.g * std::clamp(tint.g, 0.0f, 1.0f)));
                v.color.b = static_cast<uint8_t>(std::lround(v.color.b * std::clamp(tint.b, 0.0f, 1.0f)));
                v.color.a = static_cast<uint8_t>(std::lround(v.color.a * std::clamp(a, 0.0f, 1.0f)));
            }
            mDrawList.vertices.push_back(v);
        }
        // Mesh indices start at 0 for each graphic, so they are shifted into the shared vertex
        // list: index 2 with firstVertex 100 becomes 102.
        for (uint32_t idx : mesh.indices()) mDrawList.indices.push_back(idx + item.firstVertex);
        GlyphRun run;
        if (g->FillGlyphRun(run)) {
            item.glyphRun = static_cast<int>(mDrawList.glyphRuns.size());
            mDrawList.glyphRuns.push_back(std::move(run));
        }
        mDrawList.items.push_back(std::move(item));
    }

    Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) Walk(t->GetChild(i)->gameObject(), st, withMeshes);
    // Groups and clips end with this subtree, but the depth count must carry over to the next
    // sibling.
    int depth = st.depth;
    st = saved;
    st.depth = depth;
}

Graphic* Canvas::RaycastTop(const glm::vec2& screen) const {
    glm::vec2 p;
    if (!ScreenToCanvas(screen, p)) return nullptr;
    // Entries are in draw order, so going backwards meets the topmost graphic first.
    for (auto it = mHits.rbegin(); it != mHits.rend(); ++it) {
        Graphic* g = it->graphic.Get();
        // The graphic may have been destroyed, disabled or changed since the update, so its state
        // is checked again here; corners, clip and blocks are as recorded.
        if (!g || !it->blocks || !g->raycastTarget() || !g->isActiveAndEnabled()) continue;
        if (it->clipped && !it->clip.Contains(p)) continue;
        if (!InQuad(it->corners, p)) continue;
        // The graphic's own test works in its local space, so the canvas point goes through world
        // space first.
        glm::vec3 world = transform()->TransformPoint({p.x, p.y, 0});
        glm::vec3 local = g->transform()->InverseTransformPoint(world);
        if (!g->IsRaycastLocationValid({local.x, local.y})) continue;
        return g;
    }
    return nullptr;
}

}  // namespace engine
