#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"
#include "hall/widgets/ItemBaseView.h"

/// The common reward pop-up's view: the reward cells, the get button, the opened box with its
/// particles and the name of what it held, and the extra-attachment offer.
class CommonRewardBhvr : public UIBehavior {
public:
    std::vector<engine::Ref<ItemBaseView>> ItemBaseViews;
    engine::Ref<engine::Button> GetButton;
    engine::Ref<engine::GameObject> BoxObj;
    /// States "Open" and "Openbox".
    engine::Ref<engine::Animator> ani;
    engine::Ref<engine::CanvasGroup> ParticleCanvasGroup;
    /// Under the cells, shown with an opened box that held one item: that item's name.
    engine::Ref<engine::Text> BoxRewardName;
    engine::Ref<engine::Button> MountingsExtraButton;
    engine::Ref<engine::GameObject> MountingsExtraObj;
    engine::Ref<engine::GameObject> MountingsExtraWhiteTag;
    engine::Ref<engine::GameObject> MountingsExtraGreenTag;
    engine::Ref<engine::Text> MountingsExtraCntText;

    /// Removes the listeners of both buttons.
    void RemoveAllListen() override;
};
