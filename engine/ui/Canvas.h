#pragma once
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/CanvasDrawList.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiElement.h"

namespace engine {

class Camera;
class Graphic;

/// The root of a UI tree. Each UI update it sizes itself to the screen (screen-space modes, with
/// the scale factor of its CanvasScaler), lays out its tree, and collects its graphics in draw
/// order (depth first, children after parents, later siblings on top) into a draw list and a
/// ray-cast list. Nested canvases are drawn as part of the root canvas.
class Canvas : public UiElement {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpaceCamera;
    /// The camera of screen-space-camera and world-space canvases (may be none).
    Ref<Camera> worldCamera;
    /// Distance in front of the camera in screen-space-camera mode.
    float planeDistance = 100.0f;
    /// Among root canvases, higher is drawn later and hit first.
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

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
        bool blocks = true;    ///< the canvas groups above let ray casts hit it
    };
    const std::vector<HitEntry>& hitEntries() const { return mHits; }
    /// The topmost ray-cast target under a screen point, nullptr when none.
    Graphic* RaycastTop(const glm::vec2& screen) const;

    /// Updates this root canvas: placement, layout, graphics; meshes and draw list when withMeshes.
    void UpdateCanvas(bool withMeshes);

    /// Every enabled root canvas, lowest sorting order first.
    static std::vector<Canvas*> rootCanvases();
    /// Runs the UI update of every root canvas now (layout, meshes, draw lists).
    static void ForceUpdateCanvases();
    /// Layout and ray-cast lists only (before event dispatch).
    static void UpdateLayoutAndHits();

private:
    struct WalkState;
    void Place();
    void Walk(GameObject* go, WalkState& st, bool withMeshes);

    float mScaleFactor = 1.0f;
    CanvasDrawList mDrawList;
    std::vector<HitEntry> mHits;
    std::vector<UIVertex> mScratch;
};

}  // namespace engine
