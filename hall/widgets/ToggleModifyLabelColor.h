#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/gfx/Color.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Toggle.h"

/// Colours the text on its object SelectColor while the toggle on its parent is on and
/// UnselectColor while it is off. Without a toggle on the parent it does nothing.
class ToggleModifyLabelColor : public engine::Behaviour {
public:
    /// The text on the same object (taken when created).
    engine::Ref<engine::Text> mText;
    /// Colour while the toggle is on.
    engine::Color SelectColor{1, 1, 1, 1};
    /// Colour while the toggle is off.
    engine::Color UnselectColor{1, 1, 1, 1};

    /// Takes the text, listens to the parent's toggle and applies its current state.
    void Awake() override;
    /// Stops listening and drops the text.
    void OnDestroy() override;
    /// The colour of a toggle state.
    void OnValueChanged(bool isOn);

private:
    engine::Ref<engine::Toggle> mToggle;
};
