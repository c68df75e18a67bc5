#pragma once

#include "engine/ui/widgets/Button.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"

/// The two-button box's view: the message, two buttons and their captions.
class MessageCloseTwoBtnBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::Button> ConfirmButton;
    engine::Ref<engine::Text> ConentText;
    /// Caption of the confirm button.
    engine::Ref<engine::Text> ConfirmText;
    /// Caption of the close button.
    engine::Ref<engine::Text> CloseText;

    /// Removes the listeners of both buttons.
    void RemoveAllListen() override;
};
