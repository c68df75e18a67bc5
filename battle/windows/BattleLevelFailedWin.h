#pragma once

#include "battle/windows/BattleLevelFailedBhvr.h"
#include "framework/ui/UIWindow.h"

/// The end of a lost level battle: the stage, a back button, and the way home through the cover.
class BattleLevelFailedWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/levelfail/levelfail"; }
    ListenMap ListenEvents() override { return {}; }
    void OnSetBehavior() override;
    /// Marks the lost level, hides the cover, sets the title, plays "Levelfail" and the lose sound.
    void OnShow() override;
    /// The background music comes back.
    void OnHide() override;

    void OnClickBack();

    BattleLevelFailedBhvr* mUIResView() const { return ViewAs<BattleLevelFailedBhvr>(); }

private:
    void BackToHall();
    bool mLeaving = false;
};
