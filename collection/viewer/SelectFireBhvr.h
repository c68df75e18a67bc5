#pragma once

#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "framework/ui/UIBehavior.h"

/// The muzzle-effect picker's view: the looping list of effects and the Use/Using/Lock buttons.
class SelectFireBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> LockButton;
    engine::Ref<engine::Button> UsingButton;
    engine::Ref<engine::Button> UseButton;
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::LoopVerticalScrollRect> LoopVerticalScroll;

    void RemoveAllListen() override;
};
