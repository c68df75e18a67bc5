#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "framework/ui/UIBehavior.h"

/// The timed props' view: the close button, the backdrop and the looping list of the props.
class TimePropBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::Button> BgButton;
    engine::Ref<engine::LoopVerticalScrollRect> TimePropScroll;

    /// Nothing: the window's buttons keep their listeners for the view's life.
    void RemoveAllListen() override {}
};
