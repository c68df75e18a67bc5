/*
 * Tracks whether a control is pressed, hovered, selected or disabled and fades the target graphic
 * to the matching tint. Events change a flag and call ApplyState, which works the state out afresh
 * from the flags and the canvas groups.
 */
#include "engine/ui/widgets/Selectable.h"

#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Graphic.h"

namespace engine {

void Selectable::SetInteractable(bool v)
{
    if (mInteractable == v) return;
    mInteractable = v;
    ApplyState();
}

bool Selectable::IsInteractable() const
{
    return mInteractable && CanvasGroup::GroupsAllowInteraction(gameObject());
}

Selectable::SelectionState Selectable::currentSelectionState() const
{
    // The order is the priority: a selected control under the pointer shows the selected color,
    // not the highlighted one.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (mPointerDown) return SelectionState::Pressed;
    if (mSelected) return SelectionState::Selected;
    if (mPointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyState()
{
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    g->CrossFadeColor(c * colors.colorMultiplier, colors.fadeDuration, true, true);
}

void Selectable::SetGroupsAllowInteraction(bool allow)
{
    // The stored answer serves only to notice a change; IsInteractable asks the groups itself.
    if (mGroupsAllow == allow) return;
    mGroupsAllow = allow;
    ApplyState();
}

void Selectable::OnPointerDown(PointerEventData&)
{
    if (!IsActiveAndInteractable()) return;
    mPointerDown = true;
    ApplyState();
}

void Selectable::OnPointerUp(PointerEventData&)
{
    // Not gated by interactability, so a control disabled while held does not stay pressed.
    mPointerDown = false;
    ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData&)
{
    mPointerInside = true;
    ApplyState();
}

void Selectable::OnPointerExit(PointerEventData&)
{
    mPointerInside = false;
    ApplyState();
}

void Selectable::OnDisable()
{
    UiElement::OnDisable();
    // Cleared so that the control does not come back pressed, hovered or selected when enabled
    // again.
    mPointerDown = mPointerInside = mSelected = false;
    ApplyState();
}

}  // namespace engine
