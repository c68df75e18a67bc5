// Sections, in file order:
// - Helpers: the registry, the quad test, matrix sums lane by lane, corners.
// - What the walks share: the state a walk inherits, the counters, an object's UI components.
// - Root canvases: enabling, finding the roots, the counters tests read.
// - The update: placing on the screen, mapping points, layout, rebuilding the lists.
// - The walk: in named steps: a subtree kept or remapped, an object's groups and masks, each
//   graphic's canvas-space copy, hit and draw item, the record a later walk keeps it by.
// - Remapping a moved subtree, refreshing hits, ray casts.

#include "engine/ui/canvas/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/layout/CanvasScaler.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/layout/LayoutGroup.h"
#include "engine/ui/widgets/Mask.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/Selectable.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Helpers: the registry, the quad test, matrix sums lane by lane, corners
// ---------------------------------------------------------------------------------------------
namespace {

std::vector<Ref<Canvas>>& Registry()
{
    static std::vector<Ref<Canvas>> list;
    return list;
}

float Cross(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Inside a convex quad (either winding), edges included.
bool InQuad(const glm::vec2 q[4], const glm::vec2& p)
{
    bool pos = false, neg = false;
    for (int i = 0; i < 4; ++i) {
        float c = Cross(q[i], q[(i + 1) % 4], p);
        if (c > 0) pos = true;
        if (c < 0) neg = true;
    }
    return !(pos && neg);
}

// m * (p, 1) with glm's own order of operations (so results match it to the bit), w dropped.
inline glm::vec3 MapPoint(const glm::mat4& m, const glm::vec3& p)
{
    return {(m[0][0] * p.x + m[1][0] * p.y) + (m[2][0] * p.z + m[3][0] * 1.0f),
            (m[0][1] * p.x + m[1][1] * p.y) + (m[2][1] * p.z + m[3][1] * 1.0f),
            (m[0][2] * p.x + m[1][2] * p.y) + (m[2][2] * p.z + m[3][2] * 1.0f)};
}

bool SameVec(const glm::vec3& a, const glm::vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The remap's matrix sums four lanes at a time. Lane by lane they are the same IEEE operations in
// the same order as Transform::AffineProduct and MapPoint (the build keeps fused multiply-adds
// off), so the results equal a walk's: to the bit, or where noted up to the sign of a zero. The
// last row's lane is left as it comes out: no other lane reads it.
using Lanes = float __attribute__((vector_size(16)));
struct Affine {
    Lanes c[4];
};

[[gnu::always_inline]] inline Affine ToAffine(const glm::mat4& m)
{
    Affine a;
    std::memcpy(a.c, &m[0][0], sizeof(a.c));
    return a;
}

[[gnu::always_inline]] inline Affine Product(const Affine& a, const Affine& b)
{
    Affine m;
    for (int j = 0; j < 3; ++j) m.c[j] = (a.c[0] * b.c[j][0] + a.c[1] * b.c[j][1]) + a.c[2] * b.c[j][2];
    m.c[3] = ((a.c[0] * b.c[3][0] + a.c[1] * b.c[3][1]) + a.c[2] * b.c[3][2]) + a.c[3];
    return m;
}

// a times a local matrix that only translates by t: Product's last column; the other three are
// a's own (the full sums add only zeros to them, which can change nothing but a zero's sign).
[[gnu::always_inline]] inline Affine Translated(const Affine& a, const glm::vec3& t)
{
    Affine m = a;
    m.c[3] = ((a.c[0] * t.x + a.c[1] * t.y) + a.c[2] * t.z) + a.c[3];
    return m;
}

// MapPoint's sums: (m0 x + m1 y) + (m2 z + m3), the last term's factor 1 dropped (exact).
[[gnu::always_inline]] inline Lanes Map(const Affine& m, const glm::vec3& p)
{
    return (m.c[0] * p.x + m.c[1] * p.y) + (m.c[2] * p.z + m.c[3]);
}
// Lane by lane from the register (a memcpy goes through memory and reads the parts back).
[[gnu::always_inline]] inline void StoreXyz(glm::vec3& out, Lanes v)
{
    out.x = v[0];
    out.y = v[1];
    out.z = v[2];
}

// RectTransform::GetLocalCorners of a kept rectangle.
[[gnu::always_inline]] inline void LocalCorners(const Rect& r, glm::vec3 out[4])
{
    out[0] = {r.xMin(), r.yMin(), 0};
    out[1] = {r.xMin(), r.yMax(), 0};
    out[2] = {r.xMax(), r.yMax(), 0};
    out[3] = {r.xMax(), r.yMin(), 0};
}

// A rectangle's local corners through m: canvas-space corners and their bounding box (a hit
// refresh takes the box in the same order).
void MapCorners(const glm::mat4& m, const glm::vec3 lc[4], glm::vec2 out[4], glm::vec2& lo, glm::vec2& hi)
{
    lo = glm::vec2(1e30f);
    hi = glm::vec2(-1e30f);
    for (int c = 0; c < 4; ++c) {
        glm::vec3 p = MapPoint(m, lc[c]);
        out[c] = {p.x, p.y};
        lo = glm::min(lo, out[c]);
        hi = glm::max(hi, out[c]);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// What the walks share: inherited state, counters, an object's UI components
// ---------------------------------------------------------------------------------------------
struct Canvas::WalkState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
    int depth = 0;
};

namespace {
uint64_t gRebuilds = 0;
uint64_t gLayoutPasses = 0;
uint64_t gRemaps = 0;
uint64_t gLaidOutEpoch = 0;
uint64_t gCanvasStamp = 0;
uint64_t gCacheEpoch = 1;
uint64_t gListVersion = 0;

// The UI components of an object: the cached list of its RectTransform, or a scan for a plain one.
const std::vector<UiElement*>& ElementsOf(Transform* t, std::vector<UiElement*>& scratch)
{
    if (RectTransform* rt = UiElement::AsRect(t)) return rt->uiElements();
    scratch.clear();
    for (const auto& comp : t->gameObject()->components())
        if (auto* e = dynamic_cast<UiElement*>(comp.get())) scratch.push_back(e);
    return scratch;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Root canvases: enabling, finding the roots, the counters tests read
// ---------------------------------------------------------------------------------------------
void Canvas::OnEnable()
{
    UiElement::OnEnable();
    if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
    Registry().push_back(Ref<Canvas>(this));
    mBuiltEpoch = 0;
    mUnplacedSeen = ~uint64_t(0);  // walk everything once: the tree may have changed while it was off
}

void Canvas::OnDisable()
{
    UiElement::OnDisable();
    std::erase_if(Registry(), [this](const Ref<Canvas>& r) { return !r || r.Get() == this; });
}

namespace {
// The first canvas on t's object (as GetComponent finds it), through the cached element list.
Canvas* CanvasOn(const Transform* t)
{
    if (const RectTransform* rt = UiElement::AsRect(t)) {
        if (!(rt->uiKinds() & UiElement::kCanvas)) return nullptr;
        for (UiElement* e : rt->uiElements())
            if (e->uiKind() & UiElement::kCanvas) return static_cast<Canvas*>(e);
        return nullptr;
    }
    return t->gameObject()->GetComponent<Canvas>();
}
}  // namespace

bool Canvas::isRootCanvas() const
{
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = CanvasOn(t); c && c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas()
{
    Canvas* root = this;
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = CanvasOn(t); c && c->enabled()) root = c;
    return root;
}

std::vector<Canvas*> Canvas::rootCanvases()
{
    std::vector<Canvas*> out;
    auto& reg = Registry();
    std::erase_if(reg, [](const Ref<Canvas>& r) { return !r; });
    for (auto& r : reg)
        if (Canvas* c = r.Get(); c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void Canvas::ForceUpdateCanvases()
{
    UpdateAll(rootCanvases());
}

void Canvas::UpdateLayoutAndHits()
{
    UpdateAll(rootCanvases());
}

void Canvas::InvalidateAll()
{
    ++gCacheEpoch;
    gLaidOutEpoch = 0;
    MarkLayoutChanged(nullptr);
}

uint64_t Canvas::rebuildCount()
{
    return gRebuilds;
}
uint64_t Canvas::layoutPassCount()
{
    return gLayoutPasses;
}
uint64_t Canvas::remapCount()
{
    return gRemaps;
}

// ---------------------------------------------------------------------------------------------
// The update: placing on the screen, mapping points, layout, rebuilding the lists
// ---------------------------------------------------------------------------------------------
void Canvas::UpdateAll(const std::vector<Canvas*>& roots)
{
    PollAllSettings();
    for (Canvas* c : roots) c->Place();
    // Layout until it stops moving anything (a fitter may read sizes a later group sets).
    for (int pass = 0; pass < 4 && layoutEpoch() != gLaidOutEpoch; ++pass) {
        uint64_t before = layoutEpoch();
        for (Canvas* c : roots) c->Layout(c->transform());
        ++gLayoutPasses;
        gLaidOutEpoch = before;
    }
    for (Canvas* c : roots)
        for (int pass = 0; pass < 2 && c->mBuiltEpoch != uiEpoch(); ++pass) c->Rebuild();
}

void Canvas::Place()
{
    auto* rt = rectTransform();
    mDrawList.sortingOrder = sortingOrder;
    if (!rt || renderMode == RenderMode::WorldSpace) {
        mScaleFactor = 1.0f;
        mDrawList.scaleFactor = mScaleFactor;
        return;
    }
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    CanvasScaler* scaler = nullptr;
    if (rt->uiKinds() & kCanvasScaler)
        for (UiElement* e : rt->uiElements())
            if (e->uiKind() & kCanvasScaler) {
                scaler = static_cast<CanvasScaler*>(e);
                break;
            }
    mScaleFactor = scaler && scaler->enabled() ? scaler->ComputeScaleFactor(sw, sh) : 1.0f;
    if (!(mScaleFactor > 0)) mScaleFactor = 1.0f;
    if (mDrawList.scaleFactor != mScaleFactor) MarkUiChanged(transform());
    mDrawList.scaleFactor = mScaleFactor;
    glm::vec2 size{sw / mScaleFactor, sh / mScaleFactor};
    if (rt->anchorMin() != glm::vec2(0) || rt->anchorMax() != glm::vec2(0) || rt->pivot() != glm::vec2(0.5f) ||
        rt->sizeDelta() != size)
        rt->SetLayout({0, 0}, {0, 0}, {0.5f, 0.5f}, rt->anchoredPosition(), size);

    glm::vec3 pos{sw * 0.5f, sh * 0.5f, 0.0f};
    glm::quat rot{1, 0, 0, 0};
    glm::vec3 scale{mScaleFactor, mScaleFactor, 1.0f};
    Camera* cam = worldCamera.Get();
    if (renderMode == RenderMode::ScreenSpaceCamera && cam && cam->isActiveAndEnabled() &&
        !cam->transform()->IsChildOf(rt)) {
        const Transform* ct = cam->transform();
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
    if (!SameVec(rt->position(), pos)) rt->SetPosition(pos);
    if (rt->rotation() != rot) rt->SetRotation(rot);
    if (!SameVec(rt->localScale(), scale)) rt->SetLocalScale(scale);
}

bool Canvas::ScreenToCanvas(const glm::vec2& screen, glm::vec2& out) const
{
    if (renderMode != RenderMode::WorldSpace) {
        float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
        out = (screen - glm::vec2(sw * 0.5f, sh * 0.5f)) / mScaleFactor;
        return true;
    }
    Camera* cam = worldCamera.Get() ? worldCamera.Get() : Camera::main();
    if (!cam) {
        glm::vec3 l = transform()->InverseTransformPoint({screen.x, screen.y, 0});
        out = {l.x, l.y};
        return true;
    }
    Ray ray = cam->ScreenPointToRay(screen);
    glm::vec3 n = transform()->forward(), p0 = transform()->position();
    float d = glm::dot(ray.direction, n);
    if (std::abs(d) < 1e-8f) return false;
    float t = glm::dot(p0 - ray.origin, n) / d;
    if (t < 0) return false;
    glm::vec3 l = transform()->InverseTransformPoint(ray.GetPoint(t));
    out = {l.x, l.y};
    return true;
}

glm::vec2 Canvas::CanvasToScreen(const glm::vec2& p) const
{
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

glm::vec2 Canvas::WorldToScreen(const glm::vec3& world) const
{
    glm::vec3 l = transform()->InverseTransformPoint(world);
    return CanvasToScreen({l.x, l.y});
}

void Canvas::Layout(Transform* t)
{
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    std::vector<UiElement*> scratch;
    const std::vector<UiElement*>& elements = ElementsOf(t, scratch);
    for (UiElement* e : elements) {
        uint32_t k = e->uiKind();
        if (k & kSizeFitter) {
            if (e->isActiveAndEnabled()) static_cast<ContentSizeFitter*>(e)->Apply();
        } else if (k & kLayoutGroup) {
            if (e->isActiveAndEnabled()) static_cast<LayoutGroup*>(e)->Arrange();
        }
    }
    // Layout may add or remove children (list views); index again each time.
    for (int i = 0; i < t->childCount(); ++i) Layout(t->GetChild(i));
}

void Canvas::Rebuild()
{
    mBuiltEpoch = uiEpoch();
    ++gRebuilds;
    mWalkGeneration = StepMarkGeneration();
    mFullWalk = mUnplacedSeen != unplacedChanges() || mPose != transform()->changeVersion();
    mUnplacedSeen = unplacedChanges();
    mCanvasFromWorld = transform()->worldToLocalMatrix();
    mPose = transform()->changeVersion();
    mDrawList.canvasToWorld = transform()->localToWorldMatrix();
    if (auto* rt = rectTransform()) mDrawList.canvasRect = rt->rect();
    mDrawList.scaleFactor = mScaleFactor;
    mDrawList.sortingOrder = sortingOrder;
    mHitCount = mItemCount = mRunCount = mVertexCount = mIndexCount = 0;
    mNodeCount = mFlatGraphicCount = mBlockerCount = 0;
    mListChanged = mDrawList.version == 0;
    mPositionsChanged = false;
    WalkState st;
    Walk(transform(), st);
    if (mHits.size() != mHitCount) mHits.resize(mHitCount);
    if (mFlatNodes.size() != mNodeCount) mFlatNodes.resize(mNodeCount);
    if (mFlatGraphics.size() != mFlatGraphicCount) mFlatGraphics.resize(mFlatGraphicCount);
    if (mDrawList.items.size() != mItemCount) {
        mDrawList.items.resize(mItemCount);
        mItemSources.resize(mItemCount);
        mListChanged = true;
    }
    if (mDrawList.glyphRuns.size() != mRunCount) {
        mDrawList.glyphRuns.resize(mRunCount);
        mRunSources.resize(mRunCount);
        mListChanged = true;
    }
    if (mDrawList.vertices.size() != mVertexCount || mDrawList.indices.size() != mIndexCount) {
        mDrawList.vertices.resize(mVertexCount);
        mDrawList.indices.resize(mIndexCount);
        mListChanged = true;
    }
    if (mLocalPositions.size() != mDrawList.vertices.size()) mLocalPositions.resize(mDrawList.vertices.size());
    if (mListChanged) {
        mDrawList.version = ++gListVersion;
        mDrawList.itemsVersion = mDrawList.version;
    } else if (mPositionsChanged) {
        mDrawList.version = ++gListVersion;  // the items stay: renderers may move what they built
    }
}

// ---------------------------------------------------------------------------------------------
// The walk: subtrees kept or remapped, an object's components, its graphics' hits and draw items
// ---------------------------------------------------------------------------------------------
/// Where a walked subtree's entries begin in each list (what its WalkRecord keeps).
struct Canvas::WalkStart {
    size_t hit, item, run, vertex, index, node, graphic, blockers;
};

void Canvas::Walk(Transform* t, WalkState& st)
{
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    RectTransform* rt = AsRect(t);
    if (rt && !mFullWalk && KeepWalked(rt, st)) return;
    const WalkState saved = st;
    const WalkStart start{mHitCount,   mItemCount, mRunCount,         mVertexCount,
                          mIndexCount, mNodeCount, mFlatGraphicCount, mBlockerCount};
    if (mNodeCount == mFlatNodes.size()) mFlatNodes.emplace_back();
    const size_t nodeIndex = mNodeCount++;
    if (!rt) ++mBlockerCount;
    UiElement* graphics[kGraphicsPerObject];
    bool hideOwnGraphic = false;
    const int graphicCount = ReadElements(t, rt, st, graphics, hideOwnGraphic);

    const Rect localRect = rt ? rt->rect() : Rect{};
    glm::vec3 corners[4];
    LocalCorners(localRect, corners);
    for (int i = 0; i < graphicCount; ++i) {
        UiElement* e = graphics[i];
        if (e->uiKind() & kSelectable) {
            static_cast<Selectable*>(e)->SetGroupsAllowInteraction(st.interactable);
            continue;
        }
        auto* g = static_cast<Graphic*>(e);
        if (g->isActiveAndEnabled() && rt) WalkGraphic(g, rt, corners, st, hideOwnGraphic);
    }

    {
        FlatNode& n = mFlatNodes[nodeIndex];
        n.rect = rt;
        n.graphic = static_cast<uint32_t>(start.graphic);
        n.graphics = static_cast<uint32_t>(mFlatGraphicCount - start.graphic);
        n.local = localRect;
    }
    for (int i = 0; i < t->childCount(); ++i) Walk(t->GetChild(i), st);
    mFlatNodes[nodeIndex].size = static_cast<uint32_t>(mNodeCount - start.node);
    int depth = st.depth;
    if (rt) RecordWalk(rt, start, saved, depth);
    st = saved;
    st.depth = depth;
}

bool Canvas::KeepWalked(RectTransform* rt, WalkState& st)
{
    // Nothing below changed and the subtree starts where it did with the same inherited
    // state: its hits, items and vertices are still in place.
    const RectTransform::WalkRecord& r = rt->mWalk;
    bool keep = r.canvas == this && rt->mDirtyGeneration <= r.generation && r.hit == mHitCount && r.item == mItemCount &&
                r.run == mRunCount && r.vertex == mVertexCount && r.index == mIndexCount && r.depth == st.depth &&
                r.alpha == st.alpha && r.interactable == st.interactable && r.blocks == st.blocks &&
                r.clipped == st.clipped && (!st.clipped || r.clip == st.clip) && r.hit + r.hits <= mHits.size() &&
                r.item + r.items <= mDrawList.items.size() && r.run + r.runs <= mDrawList.glyphRuns.size() &&
                r.vertex + r.vertices <= mDrawList.vertices.size() && r.index + r.indices <= mDrawList.indices.size() &&
                r.node == mNodeCount && r.graphic == mFlatGraphicCount && r.node + r.nodes <= mFlatNodes.size() &&
                r.graphic + r.graphics <= mFlatGraphics.size();
    // Something below moved and nothing else changed: remap its graphics from the flat lists,
    // unless a mask (its clip moves too) or a plain transform (not marked) lies inside.
    const bool moved = keep && rt->mMovedGeneration > r.generation;
    if (moved && (r.blockers != 0 || mFlatNodes[r.node].rect != rt)) keep = false;
    if (!keep) return false;
    if (moved) {
        ++gRemaps;
        Remap(r.node, rt->localToWorldMatrix());
        if (r.vertices != 0) mPositionsChanged = true;
    }
    mHitCount += r.hits;
    mItemCount += r.items;
    mRunCount += r.runs;
    mVertexCount += r.vertices;
    mIndexCount += r.indices;
    mNodeCount += r.nodes;
    mFlatGraphicCount += r.graphics;
    mBlockerCount += r.blockers;
    st.depth += r.depths;
    return true;
}

int Canvas::ReadElements(Transform* t, RectTransform* rt, WalkState& st, UiElement* (&graphics)[kGraphicsPerObject],
                         bool& hideOwnGraphic)
{
    int graphicCount = 0;
    std::vector<UiElement*> scratch;
    const std::vector<UiElement*>& elements = ElementsOf(t, scratch);
    for (UiElement* e : elements) {
        uint32_t k = e->uiKind();
        if (k & kCanvasGroup) {
            auto* g = static_cast<CanvasGroup*>(e);
            if (!g->enabled()) continue;
            if (g->ignoreParentGroups) {
                st.alpha = g->alpha;
                st.interactable = g->interactable;
                st.blocks = g->blocksRaycasts;
            } else {
                st.alpha *= g->alpha;
                st.interactable = st.interactable && g->interactable;
                st.blocks = st.blocks && g->blocksRaycasts;
            }
        } else if (k & (kSizeFitter | kLayoutGroup)) {
            continue;  // laid out before the walk
        } else if (k & kMask) {
            if (!e->isActiveAndEnabled()) continue;
            ++mBlockerCount;
            if (static_cast<RectMask2D*>(e)->HidesOwnGraphic()) hideOwnGraphic = true;
            if (rt) ClipToMask(rt, st);
        } else if (k & (kGraphic | kSelectable)) {
            if (graphicCount < kGraphicsPerObject) graphics[graphicCount++] = e;
        }
    }
    return graphicCount;
}

void Canvas::ClipToMask(const RectTransform* rt, WalkState& st) const
{
    glm::vec3 wc[4];
    rt->GetWorldCorners(wc);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto& c : wc) {
        glm::vec4 p = mCanvasFromWorld * glm::vec4(c, 1.0f);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    Rect r = Rect::MinMax(x0, y0, x1, y1);
    st.clip = st.clipped ? st.clip.Intersect(r) : r;
    st.clipped = true;
}

void Canvas::WalkGraphic(Graphic* g, RectTransform* rt, const glm::vec3 corners[4], WalkState& st, bool hideOwnGraphic)
{
    if (mFlatGraphicCount == mFlatGraphics.size()) mFlatGraphics.emplace_back();
    FlatGraphic& flat = mFlatGraphics[mFlatGraphicCount++];
    flat = FlatGraphic{};
    g->mDepth = st.depth++;
    const VertexHelper& mesh = g->GetMesh();
    bool clipped = st.clipped && g->maskable();
    MapToCanvas(g, rt, mesh, corners, st.alpha);
    if (g->raycastTarget()) AddHit(g, flat, st, clipped);
    if (hideOwnGraphic) return;
    if (clipped && (st.clip.width <= 0 || st.clip.height <= 0)) return;
    if (mesh.currentIndexCount() == 0) return;
    AddDrawItem(g, mesh, flat, corners, st, clipped);
}

void Canvas::MapToCanvas(Graphic* g, const RectTransform* rt, const VertexHelper& mesh, const glm::vec3 corners[4],
                         float alpha)
{
    const Color& tint = g->tintColor();
    uint32_t pose = rt->changeVersion();
    if (!(g->mCachedCanvas != this || g->mCachedEpoch != gCacheEpoch || g->mCachedPose != pose ||
          g->mCachedCanvasPose != mPose || g->mCachedMesh != g->mMeshVersion || !(g->mCachedTint == tint) ||
          g->mCachedAlpha != alpha))
        return;
    // Pose, mesh, tint or group alpha moved on: map the mesh to canvas space again.
    g->mCachedCanvas = this;
    g->mCachedEpoch = gCacheEpoch;
    g->mCachedPose = pose;
    g->mCachedCanvasPose = mPose;
    g->mCachedMesh = g->mMeshVersion;
    g->mCachedTint = tint;
    g->mCachedAlpha = alpha;
    g->mCanvasStamp = ++gCanvasStamp;
    // Only the top three rows are read, and those need only the world matrix to be affine.
    const glm::mat4 m = Transform::AffineProduct(mCanvasFromWorld, rt->localToWorldMatrix());
    MapCorners(m, corners, g->mCanvasCorners, g->mCanvasMin, g->mCanvasMax);
    float a = alpha * tint.a;
    bool tinted = a != 1.0f || tint.r != 1.0f || tint.g != 1.0f || tint.b != 1.0f;
    const float tr = std::clamp(tint.r, 0.0f, 1.0f), tg = std::clamp(tint.g, 0.0f, 1.0f);
    const float tb = std::clamp(tint.b, 0.0f, 1.0f), ta = std::clamp(a, 0.0f, 1.0f);
    auto& out = g->mCanvasVertices;
    const std::vector<UIVertex>& in = mesh.vertices();
    if (out.size() != in.size()) out.resize(in.size());
    // Field by field: a whole-vertex copy through a local stalls on the partly written store.
    for (size_t n = 0; n < in.size(); ++n) {
        const UIVertex& v = in[n];
        UIVertex& o = out[n];
        o.position = MapPoint(m, v.position);
        o.uv0 = v.uv0;
        if (tinted) {
            o.color.r = static_cast<uint8_t>(std::lround(v.color.r * tr));
            o.color.g = static_cast<uint8_t>(std::lround(v.color.g * tg));
            o.color.b = static_cast<uint8_t>(std::lround(v.color.b * tb));
            o.color.a = static_cast<uint8_t>(std::lround(v.color.a * ta));
            if (v.outline.a != 0) {
                o.outline.r = static_cast<uint8_t>(std::lround(v.outline.r * tr));
                o.outline.g = static_cast<uint8_t>(std::lround(v.outline.g * tg));
                o.outline.b = static_cast<uint8_t>(std::lround(v.outline.b * tb));
                o.outline.a = static_cast<uint8_t>(std::lround(v.outline.a * ta));
            } else {
                o.outline = v.outline;
            }
        } else {
            o.color = v.color;
            o.outline = v.outline;
        }
    }
}

void Canvas::AddHit(Graphic* g, FlatGraphic& flat, const WalkState& st, bool clipped)
{
    if (mHitCount == mHits.size()) mHits.emplace_back();
    flat.hit = static_cast<uint32_t>(mHitCount);
    HitEntry& h = mHits[mHitCount++];
    if (h.graphic.handle() != g->handle()) h.graphic = Ref<Graphic>(g);
    for (int c = 0; c < 4; ++c) h.corners[c] = g->mCanvasCorners[c];
    h.boundsMin = g->mCanvasMin;
    h.boundsMax = g->mCanvasMax;
    h.clip = st.clip;
    h.clipped = clipped;
    h.blocks = st.blocks;
}

void Canvas::AddDrawItem(Graphic* g, const VertexHelper& mesh, FlatGraphic& flat, const glm::vec3 corners[4],
                         const WalkState& st, bool clipped)
{
    if (mItemCount == mDrawList.items.size()) {
        mDrawList.items.emplace_back();
        mItemSources.emplace_back();
    }
    DrawItem& item = mDrawList.items[mItemCount];
    ItemSource& src = mItemSources[mItemCount];
    ++mItemCount;
    const auto vertexCount = static_cast<uint32_t>(g->mCanvasVertices.size());
    const auto indexCount = static_cast<uint32_t>(mesh.currentIndexCount());
    const auto firstVertex = static_cast<uint32_t>(mVertexCount);
    const auto firstIndex = static_cast<uint32_t>(mIndexCount);
    const bool sameGraphic = src.graphic == g->handle();
    if (!sameGraphic || src.mesh != g->mMeshVersion) {
        // Texture, sprite and material change only with a mesh rebuild or a material change (which rebuilds).
        if (!sameGraphic) item.graphic = Ref<Graphic>(g);
        item.texture = g->mainTexture();
        item.sprite = g->activeSprite();
        item.material = g->material();
        mListChanged = true;
    }
    const bool sameGeometry = sameGraphic && src.stamp == g->mCanvasStamp && item.firstVertex == firstVertex &&
                              item.vertexCount == vertexCount && item.firstIndex == firstIndex &&
                              item.indexCount == indexCount;
    if (!sameGeometry || item.clipped != clipped || (clipped && !(item.clipRect == st.clip))) mListChanged = true;
    item.firstVertex = firstVertex;
    item.vertexCount = vertexCount;
    item.firstIndex = firstIndex;
    item.indexCount = indexCount;
    item.clipped = clipped;
    item.clipRect = st.clip;
    flat.firstVertex = firstVertex;
    flat.vertexCount = vertexCount;
    if (vertexCount == 4) {
        const std::vector<UIVertex>& in = mesh.vertices();
        flat.quadIsRect = SameVec(in[0].position, corners[0]) && SameVec(in[1].position, corners[1]) &&
                          SameVec(in[2].position, corners[2]) && SameVec(in[3].position, corners[3]);
    }
    mVertexCount += vertexCount;
    mIndexCount += indexCount;
    if (mDrawList.vertices.size() < mVertexCount) {
        mDrawList.vertices.resize(mVertexCount + mVertexCount / 2);
        mLocalPositions.resize(mDrawList.vertices.size());
    }
    if (mDrawList.indices.size() < mIndexCount) mDrawList.indices.resize(mIndexCount + mIndexCount / 2);
    if (!sameGeometry) {
        std::copy(g->mCanvasVertices.begin(), g->mCanvasVertices.end(), mDrawList.vertices.begin() + firstVertex);
        glm::vec3* local = mLocalPositions.data() + firstVertex;
        for (const UIVertex& v : mesh.vertices()) *local++ = v.position;
        uint32_t* idx = mDrawList.indices.data() + firstIndex;
        for (uint32_t v : mesh.indices()) *idx++ = v + firstVertex;
    }
    src.graphic = g->handle();
    src.stamp = g->mCanvasStamp;
    src.mesh = g->mMeshVersion;
    AddGlyphRun(g, item);
}

void Canvas::AddGlyphRun(Graphic* g, DrawItem& item)
{
    item.glyphRun = -1;
    if (g->uiKind() & kText) {
        if (mRunCount == mDrawList.glyphRuns.size()) {
            mDrawList.glyphRuns.emplace_back();
            mRunSources.emplace_back();
        }
        ItemSource& rs = mRunSources[mRunCount];
        if (rs.graphic != g->handle() || rs.mesh != g->mMeshVersion) {
            GlyphRun& run = mDrawList.glyphRuns[mRunCount];
            run = GlyphRun{};
            if (!g->FillGlyphRun(run)) return;
            rs.graphic = g->handle();
            rs.mesh = g->mMeshVersion;
            mListChanged = true;
        }
        item.glyphRun = static_cast<int>(mRunCount++);
    } else {
        GlyphRun run;
        if (g->FillGlyphRun(run)) {
            if (mRunCount == mDrawList.glyphRuns.size()) {
                mDrawList.glyphRuns.emplace_back();
                mRunSources.emplace_back();
            }
            mDrawList.glyphRuns[mRunCount] = std::move(run);
            mRunSources[mRunCount] = {};
            item.glyphRun = static_cast<int>(mRunCount++);
            mListChanged = true;
        }
    }
}

void Canvas::RecordWalk(RectTransform* rt, const WalkStart& start, const WalkState& saved, int depth)
{
    RectTransform::WalkRecord& r = rt->mWalk;
    r.canvas = this;
    r.generation = mWalkGeneration;
    r.hit = start.hit, r.hits = mHitCount - start.hit;
    r.item = start.item, r.items = mItemCount - start.item;
    r.run = start.run, r.runs = mRunCount - start.run;
    r.vertex = start.vertex, r.vertices = mVertexCount - start.vertex;
    r.index = start.index, r.indices = mIndexCount - start.index;
    r.node = start.node, r.nodes = mNodeCount - start.node;
    r.graphic = start.graphic, r.graphics = mFlatGraphicCount - start.graphic;
    r.blockers = mBlockerCount - start.blockers;
    r.depth = saved.depth, r.depths = depth - saved.depth;
    r.alpha = saved.alpha;
    r.interactable = saved.interactable;
    r.blocks = saved.blocks;
    r.clipped = saved.clipped;
    r.clip = saved.clip;
    // The flat nodes below were written afresh, without poses: a remap reads them first.
    r.haveWorld = false;
    r.posesRead = 0;
}

// ---------------------------------------------------------------------------------------------
// Remapping a moved subtree, refreshing hits, ray casts
// ---------------------------------------------------------------------------------------------

/// One remap of a moved subtree (see Remap): what its steps share while they go depth first
/// through the flat lists.
struct Canvas::Remapper {
    Canvas& canvas;
    const Affine canvasFromWorld;
    UIVertex* const vertices;
    const glm::vec3* const localPositions;
    const uint64_t generation;

    // Whether every local pose below an object is the one the flat nodes hold: a remap that read
    // them all came after its last walk, and no local pose below it changed since.
    static bool PosesHeld(const RectTransform* rt)
    {
        return rt->mWalk.posesRead != 0 && rt->mPosedBelowGeneration <= rt->mWalk.posesRead;
    }

    // The last column of canvasFromWorld times a world matrix whose first three columns are its
    // parent's (the only new one: Product's sums for it).
    [[gnu::always_inline]] Lanes CanvasColumn(const Affine& w) const
    {
        return ((canvasFromWorld.c[0] * w.c[3][0] + canvasFromWorld.c[1] * w.c[3][1]) + canvasFromWorld.c[2] * w.c[3][2]) +
               canvasFromWorld.c[3];
    }

    // One object's graphics. A graphic's own canvas-space copy is left behind: its pose version
    // moved on, so a visit maps it again.
    // m: the object's canvas-from-local matrix.
    [[gnu::always_inline]] void Emit(const FlatNode& n, const Affine& m) const
    {
        if (n.graphics == 0) return;
        // The rectangle's corners (lower-left, upper-left, upper-right, lower-right) through m:
        // Map's sums for z = 0 (m2 0 added to m3 changes at most a zero's sign), the products
        // shared, in named values so they stay in registers (a store of a whole lane group read
        // back in parts stalls).
        const Rect& r = n.local;
        const Lanes x0 = m.c[0] * r.xMin(), x1 = m.c[0] * r.xMax();
        const Lanes y0 = m.c[1] * r.yMin(), y1 = m.c[1] * r.yMax();
        const Lanes q0 = (x0 + y0) + m.c[3], q1 = (x0 + y1) + m.c[3];
        const Lanes q2 = (x1 + y1) + m.c[3], q3 = (x1 + y0) + m.c[3];
        for (uint32_t i = n.graphic, end = n.graphic + n.graphics; i < end; ++i) {
            const FlatGraphic& f = canvas.mFlatGraphics[i];
            UIVertex* out = vertices + f.firstVertex;
            if (f.quadIsRect) {
                // The same points as the corners: its hit corners are read from them when asked for.
                StoreXyz(out[0].position, q0);
                StoreXyz(out[1].position, q1);
                StoreXyz(out[2].position, q2);
                StoreXyz(out[3].position, q3);
                continue;
            }
            if (f.hit != FlatGraphic::kNone) {
                HitEntry& h = canvas.mHits[f.hit];
                const Lanes q[4] = {q0, q1, q2, q3};
                glm::vec2 lo(1e30f), hi(-1e30f);
                for (int c = 0; c < 4; ++c) {
                    h.corners[c] = {q[c][0], q[c][1]};
                    lo = glm::min(lo, h.corners[c]);
                    hi = glm::max(hi, h.corners[c]);
                }
                h.boundsMin = lo;
                h.boundsMax = hi;
            }
            const glm::vec3* in = localPositions + f.firstVertex;
            for (uint32_t v = 0; v < f.vertexCount; ++v) StoreXyz(out[v].position, Map(m, in[v]));
        }
    }

    // A child whose local pose is the translation its flat node holds: the object is not read
    // at all. end: where its parent's subtree ends.
    [[gnu::always_inline]] void VisitHeld(size_t c, size_t end, const Affine& world, const Affine& m)
    {
        const FlatNode& child = canvas.mFlatNodes[c];
        if (c + 8 < end) {
            const FlatNode& ahead = canvas.mFlatNodes[c + 8];
            __builtin_prefetch(&ahead);
            if (ahead.graphics != 0) {
                const FlatGraphic& fg = canvas.mFlatGraphics[ahead.graphic];
                __builtin_prefetch(vertices + fg.firstVertex, 1);
                __builtin_prefetch(reinterpret_cast<const char*>(vertices + fg.firstVertex) + 64, 1);
            }
        }
        Affine w = Translated(world, child.position), cm = m;
        cm.c[3] = CanvasColumn(w);
        if (child.size == 1) Emit(child, cm);
        else Visit(c, w, cm, true, true);
    }

    // Depth first through the flat lists; `world` is node's world matrix. Below an object whose
    // world surely changed (allMoved) every object moved: their marks are not read, and their
    // records keep the older generation (a later walk or remap then maps them once more than
    // needed, never less). Any guess of allMoved is safe: the marks catch what it misses.
    // m is canvasFromWorld times world. posesKept (only with allMoved): the flat nodes below hold
    // every local pose, so the objects need not be read.
    void Visit(size_t node, const Affine& world, const Affine& m, bool allMoved, bool posesKept)
    {
        const FlatNode& n = canvas.mFlatNodes[node];
        Emit(n, m);
        for (size_t c = node + 1, end = node + n.size; c < end; c += canvas.mFlatNodes[c].size) {
            FlatNode& child = canvas.mFlatNodes[c];
            RectTransform* rt = child.rect;
            if (posesKept && child.translated) {
                VisitHeld(c, end, world, m);
                continue;
            }
            // The objects are not in cache by now: ask for the local pose a few siblings ahead
            // (it may straddle two lines).
            if (!posesKept && c + 4 < end) {
                const char* ahead = reinterpret_cast<const char*>(canvas.mFlatNodes[c + 4].rect);
                __builtin_prefetch(ahead + 48);
                __builtin_prefetch(ahead + 112);
            }
            if (!allMoved) {
                if (rt->mMovedGeneration <= rt->mWalk.generation) continue;  // still where it was drawn
                rt->mWalk.generation = generation;
            }
            const glm::vec3 p = rt->localPosition(), s = rt->localScale();
            const glm::quat q = rt->localRotation();
            // Most objects only sit somewhere in their parent: their local matrix is a translation.
            const bool translates =
                q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && s.x == 1.0f && s.y == 1.0f && s.z == 1.0f;
            const bool moved = allMoved || !translates || !child.translated || !SameVec(p, child.position);
            child.translated = translates;
            child.position = p;
            Affine w, cm;
            if (translates) {
                // The child's first three columns are its parent's, so are those of its canvas
                // matrix: only the last column is new.
                w = Translated(world, p);
                cm = m;
                cm.c[3] = CanvasColumn(w);
            } else {
                w = Product(world, ToAffine(Transform::ComposeTRS(p, q, s)));
                cm = Product(canvasFromWorld, w);
            }
            if (child.size == 1) {
                Emit(child, cm);
            } else if (moved && !allMoved) {
                // Everything below moves with it: once every pose below has been read, later
                // moves take them from the flat nodes.
                const bool held = PosesHeld(rt);
                Visit(c, w, cm, true, held);
                if (!held) rt->mWalk.posesRead = generation;
            } else {
                Visit(c, w, cm, moved, posesKept);
            }
        }
    }
};

void Canvas::Remap(size_t root, const glm::mat4& rootWorld)
{
    Remapper remapper{*this, ToAffine(mCanvasFromWorld), mDrawList.vertices.data(), mLocalPositions.data(), mWalkGeneration};
    // Whether the root itself moved (its world matrix is not the one of its last remap): then
    // everything below moved.
    RectTransform* const rootRect = mFlatNodes[root].rect;
    RectTransform::WalkRecord& record = rootRect->mWalk;
    const bool rootMoved = record.haveWorld && std::memcmp(&record.world, &rootWorld, sizeof(glm::mat4)) != 0;
    const bool rootPosesKept = rootMoved && Remapper::PosesHeld(rootRect);
    record.generation = mWalkGeneration;
    mHitsStale = true;
    const Affine world = ToAffine(rootWorld);
    remapper.Visit(root, world, Product(remapper.canvasFromWorld, world), rootMoved, rootPosesKept);
    // A moved root had every pose below read (or kept from such a read).
    if (rootMoved && !rootPosesKept) record.posesRead = mWalkGeneration;
    record.world = rootWorld;
    record.haveWorld = true;
}

void Canvas::RefreshHits() const
{
    mHitsStale = false;
    const UIVertex* const vertices = mDrawList.vertices.data();
    const size_t vertexCount = mDrawList.vertices.size();
    for (size_t i = 0; i < mFlatGraphicCount && i < mFlatGraphics.size(); ++i) {
        const FlatGraphic& f = mFlatGraphics[i];
        if (f.hit == FlatGraphic::kNone || !f.quadIsRect || f.hit >= mHits.size() || f.firstVertex + 4 > vertexCount)
            continue;
        // The corners and their box as a walk makes them (MapCorners: the same points, the same order).
        HitEntry& h = mHits[f.hit];
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (int c = 0; c < 4; ++c) {
            const glm::vec3& v = vertices[f.firstVertex + c].position;
            h.corners[c] = {v.x, v.y};
            lo = glm::min(lo, h.corners[c]);
            hi = glm::max(hi, h.corners[c]);
        }
        h.boundsMin = lo;
        h.boundsMax = hi;
    }
}

Graphic* Canvas::RaycastTop(const glm::vec2& screen) const
{
    if (mHitsStale) RefreshHits();
    glm::vec2 p;
    if (!ScreenToCanvas(screen, p)) return nullptr;
    for (auto it = mHits.rbegin(); it != mHits.rend(); ++it) {
        // The geometry tests first: they need no look-up of the graphic.
        if (!it->blocks || p.x < it->boundsMin.x || p.y < it->boundsMin.y || p.x > it->boundsMax.x || p.y > it->boundsMax.y)
            continue;
        if (it->clipped && !it->clip.Contains(p)) continue;
        if (!InQuad(it->corners, p)) continue;
        Graphic* g = it->graphic.Get();
        if (!g || !g->raycastTarget() || !g->isActiveAndEnabled()) continue;
        glm::vec3 world = transform()->TransformPoint({p.x, p.y, 0});
        glm::vec3 local = g->transform()->InverseTransformPoint(world);
        if (!g->IsRaycastLocationValid({local.x, local.y})) continue;
        return g;
    }
    return nullptr;
}

}  // namespace engine
