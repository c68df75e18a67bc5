#pragma once

#include "battle/windows/BattleAssistanceBhvr.h"
#include "engine/routine/Routine.h"
#include "framework/ui/UIWindow.h"

/// The powerful-bullet offer at the start of a level battle after a lost one: a video reloads the
/// gun with powerful bullets; declining, a time-out or a failed video lets the battle begin as it is.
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
    void TimeOut();
    void BackToBattle();
    /// One answer per showing: later answers (a video result after a close) do nothing.
    bool mAnswered = false;
    bool mVideoPending = false;
};
