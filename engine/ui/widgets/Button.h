#pragma once
#include "engine/ui/widgets/Selectable.h"
#include "engine/ui/events/UiEvent.h"

namespace engine {

/// A control that raises onClick when clicked while active and interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    /// Raises onClick as a click would (nothing when inactive or not interactable).
    void Press();
};

}  // namespace engine
