#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"
#include "hall/topbar/PlayerBaseView.h"

/// The top resource bar's view: the player view, the player-info button and the output text.
class TopPlayerInfoBhvr : public UIBehavior {
public:
    engine::Ref<::PlayerBaseView> PlayerBaseView;
    engine::Ref<engine::Button> RolInfoButton;
    engine::Ref<engine::Text> EachSecondOutputText;
    /// The experience area, the target of the merge board's experience effect.
    engine::Ref<engine::RectTransform> ExpRectTransform;

    /// Removes the player-info button's listeners.
    void RemoveAllListen() override;
};
