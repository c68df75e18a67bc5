#pragma once

#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"

/// The start window's view: progress bar, percentage, version, the retry tip and a gun picture
/// whose opacity follows the bar.
class StartBhvr : public UIBehavior {
public:
    engine::Ref<engine::GameObject> TipBox;
    engine::Ref<engine::Slider> LoadingSlider;
    engine::Ref<engine::Text> LoadingText;
    engine::Ref<engine::Button> TipButton;
    engine::Ref<engine::Text> TipText;
    engine::Ref<engine::Text> Version;
    engine::Ref<engine::CanvasGroup> GunCanvasGroup;

    /// Removes the tip button's click listeners.
    void RemoveAllListen() override;
};
