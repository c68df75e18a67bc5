#pragma once

#include <cstdint>
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/data/Decimal.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIComponent.h"

/// The level-up pop-up's reward button: one or two currency amounts times a ratio, a caption
/// chosen by the ratio, and the caller's action when pressed.
class FiveRewardView : public UIComponent {
public:
    using Action = std::function<void()>;

    engine::Ref<engine::Button> RewardBtn;
    engine::Ref<engine::Text> BtnText;
    engine::Ref<engine::Text> Reward1Text;
    engine::Ref<engine::RectTransform> Reward1TextRectTransform;
    engine::Ref<engine::Image> Reward1Image;
    engine::Ref<engine::RectTransform> Reward1ImageRectTransform;
    engine::Ref<engine::Text> Reward2Text;
    engine::Ref<engine::Image> Reward2Image;
    engine::Ref<engine::CanvasGroup> Reward2TextCanvasGroup;
    engine::Ref<engine::CanvasGroup> Reward2ImageCanvasGroup;
    /// May be absent.
    engine::Ref<engine::Animator> FiveRewardAni;

    /// Lays the button out for the amounts and the ratio and binds callback.
    void SetReward(Action callback, const engine::Decimal& goldNum, uint32_t diamondNum, uint32_t ratio);
    /// Plays the blink.
    void PlayAni();
    /// The blink, for animation events.
    void OnBlickBtn() { PlayAni(); }
    /// Stops the blink, then runs the bound action (kept for the next press).
    void OnClickBtn();
    /// Forgets the action and the button's listeners.
    void RemoveAllListen() override;

private:
    Action mBtnCb;
};
