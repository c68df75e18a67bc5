#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"
#include "sdk/analytics/ExposureStatistics.h"

/// The supply pop-up's view: what the air drop holds, its price in diamonds, the free video and
/// the super-gun decoration.
class SupplyBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> DiamondButton;
    /// Takes the supply for a video.
    engine::Ref<engine::Button> FreeButton;
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::Text> DiamondCostText;
    engine::Ref<engine::Text> SupplyTypeText;
    engine::Ref<engine::Text> SupplyTypeTitleText;
    engine::Ref<engine::Image> SupplyTypeIcon;
    /// Shown only for the super-gun supply.
    engine::Ref<engine::GameObject> SuperGunObj;
    /// Reports the video offer once the pop-up has opened.
    engine::Ref<ExposureStatistics> _exposureStatistics;

    /// Removes the listeners of every button of the view.
    void RemoveAllListen() override;
};
