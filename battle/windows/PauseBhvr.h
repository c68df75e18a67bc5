#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "framework/ui/UIBehavior.h"

/// The pause dialog's view: resume by the backdrop or the close button, or give up.
class PauseBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> BgButton;
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::Button> QuitButton;

    void RemoveAllListen() override
    {
        for (engine::Button* b : {BgButton.Get(), CloseButton.Get(), QuitButton.Get()}) {
            if (b) b->onClick.RemoveAllListeners();
        }
    }
};
