/*
 * Sends pointer clicks and calls from code through one interactability check.
 */
#include "engine/ui/widgets/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData&)
{
    Press();
}

void Button::Press()
{
    if (!IsActiveAndInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
