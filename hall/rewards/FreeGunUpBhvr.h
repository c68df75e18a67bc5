#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"

/// The free-upgrade offer's view: the gun about to be bought beside the better gun offered for a
/// video, and the two buttons.
class FreeGunUpBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> CancleButton;
    engine::Ref<engine::Button> FreeButton;
    engine::Ref<engine::Image> BaseImage;
    engine::Ref<engine::Image> UpImage;
    engine::Ref<engine::Text> BaseLevelText;
    engine::Ref<engine::Text> BaseNameText;
    engine::Ref<engine::Text> UpLevelText;
    engine::Ref<engine::Text> UpNameText;

    /// Removes the listeners of both buttons.
    void RemoveAllListen() override;
};
