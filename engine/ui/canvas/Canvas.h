#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/canvas/CanvasDrawList.h"
#include "engine/gfx/Rect.h"
#include "engine/ui/canvas/UiElement.h"

namespace engine {

class Camera;
class Graphic;
class VertexHelper;

/// The root of a UI tree. Each UI update it sizes itself to the screen (screen-space modes, with
/// the scale factor of its CanvasScaler), lays out its tree, and collects its graphics in draw
/// order (depth first, children after parents, later siblings on top) into a draw list and a
/// ray-cast list. Nested canvases are drawn as part of the root canvas.
/// Layout runs only after a layout input was marked changed, and the lists are rebuilt only after
/// anything was (UiElement's marks); each graphic's canvas-space vertices are kept until its
/// pose, mesh, tint or group alpha moves on.
class Canvas : public UiElement {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
    Canvas() { mUiKind = kCanvas; }

    RenderMode renderMode = RenderMode::ScreenSpaceCamera;
    /// The camera of screen-space-camera and world-space canvases (may be none).
    Ref<Camera> worldCamera;
    /// Distance in front of the camera in screen-space-camera mode.
    float planeDistance = 100.0f;
    /// Among root canvases, higher is drawn later and hit first.
    int sortingOrder = 0;

    /// Screen pixels per canvas unit (from the scaler; 1 without one).
    float scaleFactor() const { return mScaleFactor; }
    /// True when no active canvas lies above this one.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    /// The draw list of the last UI update (empty for nested canvases).
    const CanvasDrawList& drawList() const { return mDrawList; }

    /// Screen point to canvas space (origin at the canvas pivot); false when it misses the plane.
    bool ScreenToCanvas(const glm::vec2& screen, glm::vec2& canvasPoint) const;
    /// Canvas space to screen pixels.
    glm::vec2 CanvasToScreen(const glm::vec2& canvasPoint) const;
    /// World point to screen pixels through this canvas's mapping.
    glm::vec2 WorldToScreen(const glm::vec3& world) const;

    /// One ray-cast candidate of the last update.
    struct HitEntry {
        Ref<Graphic> graphic;
        glm::vec2 corners[4];  ///< canvas space, lower-left, upper-left, upper-right, lower-right
        Rect clip;
        bool clipped = false;
        bool blocks = true;                          ///< the canvas groups above let ray casts hit it
        glm::vec2 boundsMin{0.0f}, boundsMax{0.0f};  ///< the corners' bounding box (a quick first test)
    };
    const std::vector<HitEntry>& hitEntries() const
    {
        if (mHitsStale) RefreshHits();
        return mHits;
    }
    /// The topmost ray-cast target under a screen point, nullptr when none.
    Graphic* RaycastTop(const glm::vec2& screen) const;

    /// Every enabled root canvas, lowest sorting order first.
    static std::vector<Canvas*> rootCanvases();
    /// Brings every root canvas up to date now (layout, meshes, draw and ray-cast lists); cheap
    /// when nothing changed since the last update.
    static void ForceUpdateCanvases();
    /// The same update, before event dispatch (one shared update serves hits and drawing).
    static void UpdateLayoutAndHits();
    /// Forgets every kept layout, list and canvas-space vertex: the next update builds from scratch
    /// (tests compare the kept results with a fresh build).
    static void InvalidateAll();
    /// How many times the lists of any canvas were rebuilt (tests watch it).
    static uint64_t rebuildCount();
    /// How many layout passes ran.
    static uint64_t layoutPassCount();
    /// How many moved subtrees were remapped without a walk.
    static uint64_t remapCount();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct WalkState;
    struct ItemSource {
        Handle graphic;
        uint64_t stamp = 0;  ///< the graphic's canvas-space stamp the slot was written from
        uint64_t mesh = 0;
    };
    /// One visited object of the last walks, in walk order: a subtree is `size` entries from its own.
    /// What a remap reads of it is kept here, one cache line per object.
    struct alignas(64) FlatNode {
        RectTransform* rect = nullptr;  ///< nullptr for a plain transform
        uint32_t size = 1;
        uint32_t graphic = 0, graphics = 0;  ///< its own graphics in mFlatGraphics
        /// position holds the local translation of the last remap, which found the local pose
        /// only translating (a hint: a changed translation means everything below moved).
        bool translated = false;
        glm::vec3 position{0.0f};
        Rect local;  ///< the rectangle when walked
    };
    /// Where one walked graphic's canvas-space output went.
    struct FlatGraphic {
        static constexpr uint32_t kNone = ~uint32_t(0);
        uint32_t hit = kNone;                       ///< its ray-cast entry
        uint32_t firstVertex = 0, vertexCount = 0;  ///< its drawn vertices (none when not drawn)
        bool quadIsRect = false;                    ///< drawn as its rectangle's four corners, in corner order
    };
    static void UpdateAll(const std::vector<Canvas*>& roots);
    void Place();
    void Layout(Transform* t);
    void Rebuild();
    void Walk(Transform* t, WalkState& st);
    struct WalkStart;
    /// The graphics and selectables of one object a walk reads; any more are left out.
    static constexpr int kGraphicsPerObject = 8;
    /// Counts in a subtree nothing changed in since its last walk (remapped when it only moved);
    /// false when it has to be walked again.
    bool KeepWalked(RectTransform* rt, WalkState& st);
    /// Applies the object's canvas groups and masks to st; its graphics and selectables (in
    /// graphics, how many is returned) and whether a mask hides its own graphic.
    int ReadElements(Transform* t, RectTransform* rt, WalkState& st, UiElement* (&graphics)[kGraphicsPerObject],
                     bool& hideOwnGraphic);
    /// Cuts st's clip to a mask's rectangle in canvas space.
    void ClipToMask(const RectTransform* rt, WalkState& st) const;
    /// One graphic of a walked object: its flat entry, hit and draw item.
    void WalkGraphic(Graphic* g, RectTransform* rt, const glm::vec3 corners[4], WalkState& st, bool hideOwnGraphic);
    /// The graphic's canvas-space corners and vertices, mapped again when what they come from moved on.
    void MapToCanvas(Graphic* g, const RectTransform* rt, const VertexHelper& mesh, const glm::vec3 corners[4], float alpha);
    void AddHit(Graphic* g, FlatGraphic& flat, const WalkState& st, bool clipped);
    /// Its draw item and its vertices and indices in the draw list (copied only when they changed).
    void AddDrawItem(Graphic* g, const VertexHelper& mesh, FlatGraphic& flat, const glm::vec3 corners[4],
                     const WalkState& st, bool clipped);
    void AddGlyphRun(Graphic* g, DrawItem& item);
    /// What a later walk needs to keep the subtree just walked.
    void RecordWalk(RectTransform* rt, const WalkStart& start, const WalkState& saved, int depth);
    /// Maps the subtree at flat node `node` (whose world matrix is `world`) to canvas space again.
    void Remap(size_t node, const glm::mat4& world);
    struct Remapper;
    /// Writes the hit corners a remap left to the drawn vertices (see mHitsStale).
    void RefreshHits() const;

    float mScaleFactor = 1.0f;
    CanvasDrawList mDrawList;
    mutable std::vector<HitEntry> mHits;
    /// A remap moved graphics drawn as their rectangle without writing their hit corners: those
    /// are their first four drawn vertices, read from there when the hits are first asked for (a
    /// list that moves every frame is seldom touched in every one).
    mutable bool mHitsStale = false;
    std::vector<ItemSource> mItemSources;
    std::vector<ItemSource> mRunSources;
    std::vector<FlatNode> mFlatNodes;
    std::vector<FlatGraphic> mFlatGraphics;
    /// The local positions of the drawn vertices, beside mDrawList.vertices.
    std::vector<glm::vec3> mLocalPositions;
    glm::mat4 mCanvasFromWorld{1.0f};
    uint32_t mPose = 0;
    uint64_t mBuiltEpoch = 0;
    uint64_t mWalkGeneration = 0;
    uint64_t mUnplacedSeen = ~uint64_t(0);
    bool mFullWalk = true;
    size_t mHitCount = 0, mItemCount = 0, mRunCount = 0, mVertexCount = 0, mIndexCount = 0;
    size_t mNodeCount = 0, mFlatGraphicCount = 0, mBlockerCount = 0;
    bool mListChanged = false;
    bool mPositionsChanged = false;  ///< a remap moved vertices (and nothing else changed there)
};

}  // namespace engine
