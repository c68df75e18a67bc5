#pragma once

#include "battle/windows/OpenTreasureChestBhvr.h"
#include "framework/ui/UIWindow.h"

/// The chest shot in the battle: it opens for a rewarded video, the common reward pop-up shows
/// the rolled reward, and collecting it (or declining the chest) hands back to the success
/// window's buttons, exactly once.
class OpenTreasureChestWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/chestreword/chestreword"; }
    ListenMap ListenEvents() override { return {}; }
    void OnSetBehavior() override;
    /// Plays "Openbox".
    void OnShow() override;

    /// The end of the opening clip: forced play starts the video, otherwise the get button works.
    void OnShowAniComplete();
    /// Starts the chest video without the get button's checks.
    void AutoGetReward();
    void OnClickGet();
    void OnClickClose();

    bool isGetReward = false;

    OpenTreasureChestBhvr* mUIResView() const { return ViewAs<OpenTreasureChestBhvr>(); }

private:
    void OpenChest();
    void HandBack();
    bool mForced = false;
    bool mHandedBack = false;
    bool mVideoPending = false;
    int mShowing = 0;
};
