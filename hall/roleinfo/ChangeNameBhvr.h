#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/InputField.h"
#include "framework/ui/UIBehavior.h"

/// The rename dialog's view: the name input and the confirm, close and background buttons.
class ChangeNameBhvr : public UIBehavior {
public:
    engine::Ref<engine::InputField> InputField;
    engine::Ref<engine::Button> ConfirmButton;
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::Button> BgButton;

    /// Removes the listeners of the three buttons.
    void RemoveAllListen() override;
};
