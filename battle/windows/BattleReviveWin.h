#pragma once

#include "battle/windows/BattleReviveBhvr.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "framework/ui/UIWindow.h"
#include "sdk/VideoTypes.h"

/// The revive offer over a failed battle: five seconds to watch a video for more time. Letting it
/// run out, the cancel button or closing the not-ready message declines: the battle window closes
/// and the failure window (stage play) or the success window (challenge) follows.
class BattleReviveWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/fuhuo/fuhuo"; }
    ListenMap ListenEvents() override { return {}; }
    void OnSetBehavior() override;
    /// Reason, buttons and the countdown.
    void OnShow() override;
    /// Forced play presses the revive button.
    void OnOpenAniComplete() override;

    /// Sets the reason and shows the offer.
    void ShowByFailedType(bool failByTarget);
    void OnClickRevive();
    void OnClickCancel();

    int time = 5;
    bool isFailByTarget = false;

    BattleReviveBhvr* mUIResView() const { return ViewAs<BattleReviveBhvr>(); }

private:
    engine::Routine Countdown();
    void StartCountdown(float fillSeconds);
    void StopCountdown();
    void ShowReviveButton(bool show);
    void ShowCancelButton(bool show);
    void OnVideoDone();
    void OnVideoFailed(VideoResult result);
    void Decline();

    bool mStageMode = true;
    /// This showing has ended (revived or declined): late answers do nothing.
    bool mDone = false;
    bool mVideoPending = false;
    engine::TweenPtr mFillTween;
    /// Showings, so that a delayed retry knows whether it still belongs to this one.
    int mShowing = 0;
};
