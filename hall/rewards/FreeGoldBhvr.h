#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"
#include "sdk/analytics/ExposureStatistics.h"

/// The free-gold offer's view: the gold offered, the uses left today, the free button with its
/// grey stand-in when no use is left, and the close button.
class FreeGoldBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::Button> FreeButton;
    engine::Ref<engine::Text> GoldValueText;
    engine::Ref<engine::Text> CntText;
    engine::Ref<engine::CanvasGroup> FreeButtonCanvasGroup;
    /// The grey look of the free button.
    engine::Ref<engine::CanvasGroup> DisButtonCanvasGroup;
    engine::Ref<ExposureStatistics> _exposureStatistics;

    /// Removes the listeners of both buttons.
    void RemoveAllListen() override;
};
