#pragma once

#include "battle/windows/PauseBhvr.h"
#include "framework/ui/UIWindow.h"

/// The pause dialog of a battle: the game stands still once it has opened; resuming or giving up
/// closes it.
class PauseWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/gameplay/zanting"; }
    ListenMap ListenEvents() override { return {}; }
    void OnSetBehavior() override;
    void OnShow() override;
    /// The battle pauses ("GAME_PAUSE" true).
    void OnOpenAniComplete() override;

    void OnClickResume();
    void OnClickQuit();

    PauseBhvr* mUIResView() const { return ViewAs<PauseBhvr>(); }

private:
    void Leave(bool giveUp);
    bool mPaused = false;
    bool mLeaving = false;
};
