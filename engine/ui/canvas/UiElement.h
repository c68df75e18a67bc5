#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/ui/layout/RectTransform.h"

namespace engine {

class RectTransform;
class Transform;

/// Base of the UI components. Carries a kind mask so the canvas walk can sort components
/// without a chain of casts.
///
/// Canvases redo layout and rebuild their draw lists only after something was marked changed:
/// transforms, hierarchy and activity mark through RectTransform, graphics through their setters,
/// enabling and disabling through OnEnable/OnDisable here, and the public settings of groups,
/// layouts and masks are compared once per UI update (PollSettings).
class UiElement : public Behaviour {
public:
    enum Kind : uint32_t {
        kGraphic = 1u << 0,
        kCanvasGroup = 1u << 1,
        kLayoutGroup = 1u << 2,
        kMask = 1u << 3,
        kSizeFitter = 1u << 4,
        kSelectable = 1u << 5,
        kMeshEffect = 1u << 6,
        kLayoutElement = 1u << 7,
        kCanvas = 1u << 8,
        kCanvasScaler = 1u << 9,
        kText = 1u << 10,
        kImage = 1u << 11,
    };
    ~UiElement() override;
    uint32_t uiKind() const { return mUiKind; }
    /// The object's transform as a RectTransform (nullptr when it has a plain one).
    RectTransform* rectTransform() const;
    /// t as a RectTransform without a cast chain (nullptr for plain transforms).
    static RectTransform* AsRect(Transform* t)
    {
        return t && t->isRectTransform() ? static_cast<RectTransform*>(t) : nullptr;
    }
    static const RectTransform* AsRect(const Transform* t)
    {
        return t && t->isRectTransform() ? static_cast<const RectTransform*>(t) : nullptr;
    }

    /// Something drawn or hit changed on node's object (transform, mesh, colour, group, mask);
    /// nullptr when the place is unknown (canvases then walk their whole trees again).
    static void MarkUiChanged(Transform* node)
    {
        ++sUiEpoch;
        MarkNode(node, false);
    }
    /// node's pose moved (its own or an ancestor's) and nothing else about it: canvases may
    /// remap a subtree that only moved without walking it.
    static void MarkUiMoved(Transform* node)
    {
        ++sUiEpoch;
        MarkMovedNode(node);
    }
    /// A local pose below node changed: node and its ancestors' rectangles are marked in this
    /// generation (RectTransform calls it with the changed one's parent).
    static void MarkPosedBelow(Transform* node);
    /// Something that feeds layout changed (sizes, hierarchy, activity, layout settings, text,
    /// sprite); also counts as a drawn change.
    static void MarkLayoutChanged(Transform* node)
    {
        ++sLayoutEpoch;
        MarkUiChanged(node);
    }
    /// node moved in the hierarchy or changed activity: its whole chain of ancestors is marked.
    static void MarkHierarchyChanged(Transform* node)
    {
        ++sLayoutEpoch;
        ++sUiEpoch;
        MarkNode(node, true);
    }
    static uint64_t uiEpoch() { return sUiEpoch; }
    static uint64_t layoutEpoch() { return sLayoutEpoch; }
    static uint64_t StepMarkGeneration() { return sGeneration++; }
    /// Grows on every change of unknown place.
    static uint64_t unplacedChanges() { return sUnplaced; }
    /// Compares the watched settings of every group, layout and mask with the last look.
    static void PollAllSettings();

    void OnEnable() override { MarkLayoutChanged(transform()); }
    void OnDisable() override { MarkLayoutChanged(transform()); }

protected:
    /// What PollSettings found.
    enum class SettingsChange { None, Drawn, Layout };
    /// Elements with public settings call this in their constructor to have them compared.
    void WatchSettings();
    /// Compares the public settings with the last look and remembers them.
    virtual SettingsChange PollSettings() { return SettingsChange::None; }

    uint32_t mUiKind = 0;

private:
    mutable RectTransform* mRect = nullptr;
    mutable const Transform* mRectOf = nullptr;
    int mWatchIndex = -1;
    /// Marks node and its ancestors' rectangles as changed in this generation (stopping at one
    /// already marked unless all).
    static void MarkNode(Transform* node, bool all);
    /// Marks node and its ancestors' rectangles as moved in this generation.
    static void MarkMovedNode(Transform* node);

    static inline uint64_t sUiEpoch = 1;
    static inline uint64_t sLayoutEpoch = 1;
    static inline uint64_t sGeneration = 1;
    static inline uint64_t sUnplaced = 0;
};

/// Keeps a snapshot of up to N float settings and tells when they differ.
template <int N>
struct SettingsSnapshot {
    float values[N] = {};
    int count = -1;
    /// True when the new values differ from the stored ones (and stores them).
    bool Update(const float* v, int n)
    {
        bool same = n == count;
        for (int i = 0; same && i < n; ++i) same = values[i] == v[i];
        if (same) return false;
        count = n;
        for (int i = 0; i < n && i < N; ++i) values[i] = v[i];
        return true;
    }
};

}  // namespace engine
