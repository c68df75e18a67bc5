#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"
#include "sdk/video/MultipleRollingBtn.h"

/// The offline-income pop-up's view: the gold earned while away, the time away, the reward
/// multiplier button and a plain five-times video button.
class OfflineBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> CloseButton;
    /// The dimmed backdrop; a tap on it closes like the close button.
    engine::Ref<engine::Button> BgButton;
    /// The three-times offer for diamonds; shown with its price, bound to nothing.
    engine::Ref<engine::Button> ThreeButton;
    /// The plain five-times video.
    engine::Ref<engine::Button> DoubleButton;
    engine::Ref<engine::Text> OfflineTimeText;
    engine::Ref<engine::Text> OfflineRewardText;
    engine::Ref<engine::Text> OfflineThreeCostText;
    engine::Ref<MultipleRollingBtn> multipleRollingBtn;
    /// The multiplier button's result face: the drawn multiplier.
    engine::Ref<engine::Text> MultipleResultText;

    /// Removes the listeners of every button of the view.
    void RemoveAllListen() override;
};
