#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"

/// The revive offer's view: the revive button, the countdown ring and seconds, the reason of the
/// failure, and the cancel button offered after a video attempt.
class BattleReviveBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> ReviveBtn;
    engine::Ref<engine::CanvasGroup> ReviveCanvasGroup;
    engine::Ref<engine::Image> FillItem;
    engine::Ref<engine::Text> TimeText;
    engine::Ref<engine::Text> FailText;
    engine::Ref<engine::Button> ReviveCancelBtn;
    engine::Ref<engine::CanvasGroup> ReviveCancelCanvasGroup;

    void RemoveAllListen() override
    {
        for (engine::Button* b : {ReviveBtn.Get(), ReviveCancelBtn.Get()}) {
            if (b) b->onClick.RemoveAllListeners();
        }
    }
};
