#pragma once

#include <cstdint>
#include <functional>

#include "framework/ui/UIWindow.h"
#include "hall/rewards/FreeGunUpBhvr.h"

/// The free-upgrade offer: for a video, the gun of a higher level for the price of the one about
/// to be bought. Runs at most one of the caller's two actions: free after a watched video, cancel
/// when declined; a failed video leaves the offer open with neither.
class FreeGunUpWin : public UIWindow {
public:
    using Action = std::function<void()>;

    std::string UIPath() override { return "Builds/gunupgrade/gunupgrade"; }
    ListenMap ListenEvents() override { return {}; }
    /// Wires both buttons.
    void OnSetBehavior() override;
    /// The base step, then both guns and the banner.
    void OnShow() override;
    /// The base step, then forces the video when due.
    void OnOpenAniComplete() override;
    /// The base step, then the banner back.
    void OnHide() override;

    /// Stores the gun and both actions, then shows the offer.
    void ShowByGunId(uint32_t baseGunId, Action cancle, Action free);
    /// The video for the upgrade.
    void OnClickFree();
    /// Declines: the give-up event, the cancel action, a declined video counted, closed.
    void OnClickCancle();

    FreeGunUpBhvr* mUIResView() const { return ViewAs<FreeGunUpBhvr>(); }

private:
    void OnVideoSuccess();

    Action mCancleAction;
    Action mFreeAction;
    uint32_t mBaseGunId = 0;
    bool _isBannerShow = false;
    /// One of the two actions ran for this offer.
    bool mActed = false;
};
