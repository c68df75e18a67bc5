#pragma once

#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"

/// The compose-success pop-up's view: the new piece with its frame, name and bonus.
class MessagePendantComposeSuccessBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::Button> ConfirmButton;
    engine::Ref<engine::Image> LevelImage;
    engine::Ref<engine::Image> ItemIconImage;
    engine::Ref<engine::Text> PendantNameText;
    engine::Ref<engine::Text> PendantPropText;

    void RemoveAllListen() override;
};
