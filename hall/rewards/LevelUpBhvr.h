#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"
#include "hall/widgets/FiveRewardView.h"
#include "hall/widgets/ItemBaseView.h"

/// The level-up pop-up's view: the level's reward cells, the level, the get button and the
/// doubled-reward button.
class LevelUpBhvr : public UIBehavior {
public:
    std::vector<engine::Ref<ItemBaseView>> ItemBaseViews;
    engine::Ref<engine::Button> GetButton;
    engine::Ref<engine::Text> LevelText;
    /// The object holding the reward button.
    engine::Ref<engine::GameObject> DoubleButton;
    engine::Ref<::FiveRewardView> FiveRewardView;

    /// The reward button's blink (an animation event of the view).
    void OnBlinkBtn();
    /// Removes the get button's listeners (the reward button removes its own).
    void RemoveAllListen() override;
};
