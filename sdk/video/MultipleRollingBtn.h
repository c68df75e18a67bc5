#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/data/Decimal.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "sdk/VideoTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// The reward multiplier button of the result and offline windows: draws the multiplier when the
/// window opens, shows the multiplied reward, plays a rewarded video, rolls a strip of numbers to
/// the result and then hands control back to its window.
class MultipleRollingBtn : public engine::Behaviour {
public:
    using Action = std::function<void()>;
    /// Strip length; the last value is the result.
    static constexpr size_t kStripLength = 24;
    /// Seconds of rolling, then of the result face.
    static constexpr float kRollSeconds = 2.0f;
    static constexpr float kResultSeconds = 0.5f;

    engine::Ref<engine::Button> RewardBtn;
    engine::Ref<engine::CanvasGroup> RewardBtnCanvasGroup;
    engine::Ref<engine::LoopScrollRect> MultipleScroll;
    engine::Ref<engine::Animator> BtnBlinkdAni;
    engine::Ref<engine::CanvasGroup> State1CanvasGroup;
    engine::Ref<engine::CanvasGroup> State2CanvasGroup;
    engine::Ref<engine::CanvasGroup> State3CanvasGroup;
    engine::Ref<engine::Image> Reward1Image;
    engine::Ref<engine::Image> Reward2Image;
    engine::Ref<engine::Text> Reward1Text;
    engine::Ref<engine::Text> Reward2Text;
    engine::Ref<engine::Text> MultipleText;
    engine::Ref<engine::RectTransform> Reward1TextRectTransform;
    engine::Ref<engine::RectTransform> Reward1ImageRectTransform;
    engine::Ref<engine::CanvasGroup> Reward2TextCanvasGroup;
    engine::Ref<engine::CanvasGroup> Reward2ImageCanvasGroup;

    /// The strip shared by every button; rebuilt by each draw.
    static inline std::vector<uint32_t> RandomMultipleList;

    /// Draws the multiplier of a kind (10 until that kind has been watched once) and rebuilds the strip.
    static uint32_t GetRandomMultipleNum(EVideoType type);
    /// The weighted pick over AppConst::MulitipleRewardProbaility; 3 when no row holds the draw.
    static uint32_t GetRandomByWidget();
    /// The first-watch key of a kind ("SMTN", "CMTN", "OMTN"; empty for others).
    static std::string FirstWatchKey(EVideoType type);
    /// "x{0}" of the language table with value.
    static std::string MultipleLabel(uint32_t value);

    void SetMultipleRollingBtn(EVideoType type, Action afterRoll, const engine::Decimal& gold, uint32_t diamonds,
                               Action afterVideo);
    /// Lays out one or two reward lines at the strip's result.
    void SetRewardDetail(const engine::Decimal& gold, uint32_t diamonds);
    /// The offer face and its blink; presses itself when isAutoWatchVeido (forced play).
    void ShowMultipleRollingBtn(bool isAutoWatchVeido);
    void ShowBtnState1();
    void ShowBtnState2();
    void ShowBtnState3();
    void PlayBlinkAni();
    void AddListeners();
    void OnClickRewardBtn();
    void OnDestroy() override;

    Action mBtnClickCb;
    EVideoType mVideoType = EVideoType::StageReward;
    /// Runs first when a video of this button was watched, as it was when the button was pressed,
    /// even when the button or its window's showing has gone meanwhile (a late answer): the window
    /// decides the reward there. True lets the button go on (the after-video action, the roll);
    /// false ends it there. Empty: the button goes on.
    std::function<bool()> mVideoWatchedCb;
    Action mAfterVideoCb;
    /// Runs when a video of this button failed or got no answer (the button is pressable again).
    Action mVideoFailCb;

private:
    void Faces(float a1, float a2, float a3);
    void AllowClicks(bool allow);
};
