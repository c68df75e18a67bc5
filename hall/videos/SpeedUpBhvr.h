#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"

/// The speed-up pop-up's view: the bar of speed-up time left, its text, and the two ways to add
/// a portion (diamonds, a video).
class SpeedUpBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::Button> BgButton;
    /// Adds a portion for diamonds.
    engine::Ref<engine::Button> BuyButton;
    /// Adds a portion for a video.
    engine::Ref<engine::Button> DoubleButton;
    engine::Ref<engine::Slider> TimeSlider;
    engine::Ref<engine::Text> TimeText;

    /// Removes the listeners of every button of the view.
    void RemoveAllListen() override;
};
