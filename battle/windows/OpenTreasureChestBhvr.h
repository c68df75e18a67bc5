#pragma once

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "framework/ui/UIBehavior.h"

/// The chest window's view: the chest's animator, the get and close buttons. Its opening clip
/// "Openbox" calls OnShowAniComplete.
class OpenTreasureChestBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> GetButton;
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::Animator> Ani;
    /// The get button may start the video (after the opening, not during a forced video).
    bool isCanClickReward = false;
    /// Set by the window: what the end of the opening clip does.
    std::function<void()> onShowAniComplete;

    bool GetCanClickReward() const { return isCanClickReward; }
    /// Animation event at the end of "Openbox".
    void OnShowAniComplete()
    {
        if (onShowAniComplete) onShowAniComplete();
    }
    void RemoveAllListen() override
    {
        for (engine::Button* b : {GetButton.Get(), CloseButton.Get()}) {
            if (b) b->onClick.RemoveAllListeners();
        }
    }
};
