#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/widgets/ColorBlock.h"
#include "engine/ui/events/PointerHandlers.h"
#include "engine/ui/canvas/UiElement.h"

namespace engine {

class Graphic;

/// Base of the controls: interactable flag (gated by canvas groups above), state tint of a
/// target graphic, pressed and hovered state from the pointer.
class Selectable : public UiElement,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint, SpriteSwap, Animation };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Selectable() { mUiKind = kSelectable; }

    bool interactable() const { return mInteractable; }
    void SetInteractable(bool v);
    /// Own flag, and every canvas group above allows interaction.
    bool IsInteractable() const;
    /// Active, enabled and interactable.
    bool IsActiveAndInteractable() const { return isActiveAndEnabled() && IsInteractable(); }

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    SelectionState currentSelectionState() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override
    {
        mSelected = true;
        ApplyState();
    }
    void OnDeselect() override
    {
        mSelected = false;
        ApplyState();
    }
    void OnEnable() override
    {
        UiElement::OnEnable();
        ApplyState();
    }
    void OnDisable() override;

    /// Told by the canvas update whether the groups above allow interaction.
    void SetGroupsAllowInteraction(bool allow);

protected:
    /// Puts the tint of the current state on the target graphic.
    void ApplyState();

private:
    bool mInteractable = true;
    bool mGroupsAllow = true;
    bool mPointerInside = false;
    bool mPointerDown = false;
    bool mSelected = false;
};

}  // namespace engine
