#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

/// What a ray cast hit under a pointer.
struct RaycastResult {
    Ref<GameObject> gameObject;
    int depth = -1;
    glm::vec2 screenPosition{0.0f};
    bool isValid() const { return static_cast<bool>(gameObject); }
};

/// The state of one pointer (finger or mouse) handed to UI handlers. Object links are Refs: they
/// read as nullptr once the object is destroyed.
class PointerEventData {
public:
    int pointerId = 0;
    /// Screen pixels (origin bottom left).
    glm::vec2 position{0.0f};
    /// Movement since the previous event of this pointer, in pixels.
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    /// Press to drag threshold applies (controls like sliders turn it off in OnInitializePotentialDrag).
    bool useDragThreshold = true;
    bool dragging = false;
    /// A click may still be sent (no drag since the press).
    bool eligibleForClick = false;
    int clickCount = 0;
    float clickTime = 0.0f;
    /// Set by a handler to mark the event as consumed.
    bool used = false;

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    /// The object that took the press (its down or click handler).
    GameObject* pointerPress() const { return mPress.Get(); }
    /// The object receiving the drag events.
    GameObject* pointerDrag() const { return mDrag.Get(); }
    /// The object the pointer is over (topmost with an enter handler chain).
    GameObject* pointerEnter() const { return mEnter.Get(); }
    bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
    void Use() { used = true; }

    void SetPointerPress(GameObject* g) { mPress = Ref<GameObject>(g); }
    void SetRawPointerPress(GameObject* g) { mRawPress = Ref<GameObject>(g); }
    void SetPointerDrag(GameObject* g) { mDrag = Ref<GameObject>(g); }
    void SetPointerEnter(GameObject* g) { mEnter = Ref<GameObject>(g); }

private:
    Ref<GameObject> mPress, mRawPress, mDrag, mEnter;
};

}  // namespace engine
