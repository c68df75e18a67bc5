#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/gfx/Rect.h"

namespace engine {

class UiElement;

/// The transform of UI objects: a rectangle placed by anchors (fractions of the parent's rectangle),
/// a pivot, an anchored position and a size delta.
///
/// The anchored position, anchors, pivot and size delta are the stored truth; the local position is
/// kept in step with them (its z is free). Moving the object through the Transform (local or world
/// position, tweens) updates the anchored position. When the parent's rectangle changes, children
/// keep their anchored positions and size deltas. Reparenting without keeping the world pose keeps
/// the anchored position; with it, the anchored position is recomputed.
/// A root rectangle (or one under a plain Transform) has a zero-size parent rectangle.
class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform() { mIsRectTransform = true; }

    glm::vec2 anchorMin() const { return mAnchorMin; }
    glm::vec2 anchorMax() const { return mAnchorMax; }
    /// Sets both anchors in one change.
    void SetAnchors(const glm::vec2& min, const glm::vec2& max);
    glm::vec2 pivot() const { return mPivot; }
    void SetPivot(const glm::vec2& v);
    /// Position of the pivot relative to the anchor reference point.
    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(const glm::vec2& v);
    /// Size minus the part given by the anchors' spread.
    glm::vec2 sizeDelta() const { return mSizeDelta; }
    void SetSizeDelta(const glm::vec2& v);
    /// Lower-left corner relative to the lower-left anchor.
    glm::vec2 offsetMin() const;
    void SetOffsetMin(const glm::vec2& v);
    /// Upper-right corner relative to the upper-right anchor.
    glm::vec2 offsetMax() const;
    void SetOffsetMax(const glm::vec2& v);
    /// Sets every placement value in one change (template reading, layout).
    void SetLayout(const glm::vec2& anchorMin, const glm::vec2& anchorMax, const glm::vec2& pivot,
                   const glm::vec2& anchoredPosition, const glm::vec2& sizeDelta);

    /// The rectangle in local space (origin at the pivot).
    Rect rect() const;
    /// The parent's rectangle in the parent's local space (zero without a rectangle parent).
    Rect parentRect() const;
    /// Corners in local space: lower-left, upper-left, upper-right, lower-right.
    void GetLocalCorners(glm::vec3 out[4]) const;
    /// The same corners in world space.
    void GetWorldCorners(glm::vec3 out[4]) const;
    /// Size along one axis, anchors kept.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    /// The UI components on this object in component order (kept until components change).
    const std::vector<UiElement*>& uiElements() const;
    /// True when a layout reads this rectangle's size or content: a layout group or size fitter
    /// on it, or a layout group on its parent.
    bool FeedsLayout() const;
    /// The union of their kinds.
    uint32_t uiKinds() const
    {
        if (mElementsStale) uiElements();
        return mKinds;
    }

protected:
    void OnTransformChanged() override;
    void OnParentChanged() override;
    void OnHierarchyChanged() override;
    void CopyFrom(const Transform& other) override;

private:
    glm::vec2 AnchorReference(const Rect& parentRect) const;
    uint64_t ParentStamp() const;
    /// Recomputes the rectangle and the local position from the stored values; updates children.
    void Refresh();
    void AdoptLocalPosition();
    /// Marks the ancestors when the local pose is not the one seen last.
    void NoteLocalPose();
    /// Marks layout changed when a layout group on the parent places this rectangle.
    void NoteOwnChange() const;

    glm::vec2 mAnchorMin{0.5f};
    glm::vec2 mAnchorMax{0.5f};
    glm::vec2 mPivot{0.5f};
    glm::vec2 mAnchoredPosition{0.0f};
    glm::vec2 mSizeDelta{100.0f, 100.0f};
    Rect mRect{-50.0f, -50.0f, 100.0f, 100.0f};
    // What every pose change reads or writes, in one cache line (a parent's move visits each
    // object below it). The local pose as the last pose change saw it: a change that leaves it
    // as it was came from above (a parent moved), one that does not is marked on the ancestors.
    alignas(64) glm::vec3 mSeenPosition{0.0f};
    glm::quat mSeenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 mSeenScale{1.0f};
    glm::vec2 mWritten{0.0f};  // local x, y as last written or adopted
    /// The mark generation of the last pose change in this subtree (beside the record's
    /// generation: a remap reads both).
    uint64_t mMovedGeneration = 0;
    bool mFresh = true;  // the local position is adopted at the first sync
    bool mApplying = false;
    uint64_t mStamp = 0;
    uint64_t mParentStamp = ~uint64_t(0);
    const Transform* mStampParent = nullptr;
    mutable bool mElementsStale = true;
    mutable uint32_t mKinds = 0;
    mutable std::vector<UiElement*> mElements;

    friend class UiElement;
    friend class Canvas;
    /// The mark generation of the last change in this subtree.
    uint64_t mDirtyGeneration = 0;
    /// The mark generation of the last change of a local pose below this object (its own not
    /// counted): while none came after a remap read every pose below, a remap may use the poses
    /// it read then.
    uint64_t mPosedBelowGeneration = 0;
    /// What the last canvas walk produced for this subtree, reused while nothing in it changed
    /// and it starts at the same place with the same inherited state.
    struct WalkRecord {
        uint64_t generation = 0;
        const void* canvas = nullptr;
        size_t hit = 0, hits = 0, item = 0, items = 0, run = 0, runs = 0;
        size_t vertex = 0, vertices = 0, index = 0, indices = 0;
        size_t node = 0, nodes = 0, graphic = 0, graphics = 0;
        size_t blockers = 0;  ///< masks and plain transforms below: the subtree cannot be remapped
        int depth = 0, depths = 0;
        float alpha = 1.0f;
        bool interactable = true, blocks = true, clipped = false;
        Rect clip;
        /// The world matrix the subtree was last remapped with (haveWorld: there is one since
        /// the last walk), and the generation of the last remap that read every local pose below
        /// (0: none since the last walk).
        bool haveWorld = false;
        uint64_t posesRead = 0;
        glm::mat4 world{1.0f};
    } mWalk;
};

}  // namespace engine
