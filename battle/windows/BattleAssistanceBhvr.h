#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"

/// The powerful-bullet offer's view: a video button, a close button and the seconds left.
class BattleAssistanceBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> GetButton;
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::Text> TimeText;

    void RemoveAllListen() override
    {
        for (engine::Button* b : {GetButton.Get(), CloseButton.Get()}) {
            if (b) b->onClick.RemoveAllListeners();
        }
    }
};
