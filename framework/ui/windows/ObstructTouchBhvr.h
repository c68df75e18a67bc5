#pragma once

#include "engine/ui/widgets/Button.h"
#include "framework/ui/UIBehavior.h"

/// The touch blocker's view: a full-screen button that swallows every touch.
class ObstructTouchBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> BgButton;

    /// Removes the listeners of BgButton.
    void RemoveAllListen() override;
};
