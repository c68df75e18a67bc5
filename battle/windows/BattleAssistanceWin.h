#pragma once

#include "battle/windows/BattleAssistanceBhvr.h"
#include "engine/core/Routine.h"
#include "framework/ui/UIWindow.h"

/// The powerful-bullet offer at the start of a level battle after a lost one: a video reloads the
/// gun with powerful bullets; declining, a time-out or a failed video lets the battle begin as it is.
/// A video that gives the screen back without an answer leaves the offer live: the countdown runs
/// on, the get button may try again and the close button declines.
class BattleAssistanceWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/loseshipin/loseshipin"; }
    ListenMap ListenEvents() override { return {}; }
    void OnSetBehavior() override;
    /// Forced play starts the video at once; otherwise the 15-second countdown.
    void OnShow() override;

    void OnClickGet();
    void OnClickClose();

    /// Seconds left on the offer.
    int time = 15;

    BattleAssistanceBhvr* mUIResView() const { return ViewAs<BattleAssistanceBhvr>(); }

private:
    engine::Routine Countdown();
    void StartVideo();
    /// The video layer took its overlay down with no answer.
    void OnScreenGivenBack(int showing);
    void TimeOut();
    void BackToBattle();
    /// One answer per showing: later answers (a video result after a close) do nothing.
    bool mAnswered = false;
    bool mVideoPending = false;
    /// A video was started and gave no answer: closing now declines a video, so it is counted.
    bool mUnanswered = false;
    int mShowing = 0;
};
