#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/events/PointerHandlers.h"
#include "engine/gfx/Rect.h"
#include "engine/ui/canvas/UiElement.h"
#include "engine/ui/events/UiEvent.h"

namespace engine {

class RectTransform;

/// Drags a content rectangle inside a viewport (the content is a child of the viewport).
/// Clamped keeps the content covering the viewport; Elastic lets it go past and springs back;
/// inertia keeps it moving after a release. onValueChanged reports the normalized position
/// whenever the content moves.
class ScrollRect : public UiElement,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    static constexpr uint32_t kHooks = Hook::LateUpdate;
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    /// The visible area; this object's rectangle when none.
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    UiEvent<glm::vec2> onValueChanged;

    glm::vec2 velocity() const { return mVelocity; }
    void StopMovement() { mVelocity = {0, 0}; }
    bool dragging() const { return mDragging; }
    /// 0..1 per axis: x 0 left, y 1 top.
    glm::vec2 normalizedPosition();

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;

protected:
    RectTransform* ViewRect() const;
    /// Content bounds and view bounds in the viewport's space.
    void Bounds(Rect& contentBounds, Rect& viewBounds) const;
    /// How far the content must move to sit within the bounds, with delta applied first.
    glm::vec2 CalculateOffset(const glm::vec2& delta) const;
    /// Moves the content; reports the change.
    void SetContentPosition(glm::vec2 p);
    /// Called after the content moved (lists refill their cells).
    virtual void OnContentMoved() {}

    bool mDragging = false;

private:
    glm::vec2 mVelocity{0.0f};
    glm::vec2 mPointerStart{0.0f};
    glm::vec2 mContentStart{0.0f};
    glm::vec2 mPrevPosition{0.0f};
    bool mHasPrev = false;
};

}  // namespace engine
