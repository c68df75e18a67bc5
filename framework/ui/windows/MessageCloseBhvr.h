#pragma once

#include "engine/ui/widgets/Button.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"

/// The one-message box's view: the message and its close and confirm buttons.
class MessageCloseBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::Button> ConfirmButton;
    engine::Ref<engine::Text> ConentText;

    /// Removes the listeners of both buttons.
    void RemoveAllListen() override;
};
