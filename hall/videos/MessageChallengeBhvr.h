#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "framework/ui/UIBehavior.h"

/// The free-challenge pop-up's view: one more challenge entry today for a video.
class MessageChallengeBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> CloseButton;
    /// Plays the video that opens the challenge.
    engine::Ref<engine::Button> FreeButton;

    /// Removes the listeners of both buttons.
    void RemoveAllListen() override;
};
