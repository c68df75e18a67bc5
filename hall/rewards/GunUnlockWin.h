#pragma once

#include <cstdint>
#include <memory>

#include "data/config/WeaponData.h"
#include "engine/core/Value.h"
#include "framework/ui/UIWindow.h"
#include "hall/rewards/GunUnlockBhvr.h"

/// The new-gun pop-up: a merge made a gun of a level never owned before. Shows the gun and its
/// unlock rewards, granted only for a video. When the player level rose in the same merge, the
/// level-up pop-up follows once this one has fully closed. The video belongs to the showing that
/// offered it: one answering after that showing left pays that gun's rewards and leaves a later
/// showing alone.
class GunUnlockWin : public UIWindow {
public:
    ~GunUnlockWin() override;

    std::string UIPath() override { return "Builds/gununlock/gununlock"; }
    ListenMap ListenEvents() override { return {}; }
    /// The base step, then listens to new best guns for the whole run.
    void Init() override;
    /// Wires both buttons.
    void OnSetBehavior() override;
    /// The base step, then the gun, the merged gun's pictures, the cells, the report and the banner.
    void OnShow() override;
    /// The base step, then forces the video when due.
    void OnOpenAniComplete() override;
    /// The base step, then the banner back.
    void OnHide() override;
    /// The base step, then the level-up pop-up when the level rose.
    void OnCloseAniComplete() override;

    /// [new best gun level, level rose]; nothing without arguments. While the pop-up is open a
    /// level rise is kept, so the level-up pop-up still follows.
    void OnMixUnlockGun(const engine::Args& args);
    /// The video button: the unlock rewards for a video.
    void OnClickDoubleBtn();
    /// Leaves without the rewards.
    void OnClickSingleBtn();

    uint32_t UnlockId() const { return mUnlockId; }
    bool IsCurLevelUp() const { return mIsCurLevelUp; }
    GunUnlockBhvr* mUIResView() const { return ViewAs<GunUnlockBhvr>(); }

private:
    /// What one showing's video is for: its gun's row, one grant.
    struct VideoOffer {
        int showing = 0;
        Configs::WeaponData gun;
        bool granted = false;
    };
    void OnVideoSuccess(const std::shared_ptr<VideoOffer>& offer);

    uint32_t mUnlockId = 0;
    bool mIsCurLevelUp = false;
    Configs::WeaponData mWeaponData;
    bool _isBannerShow = false;
    bool mListening = false;
    int mShowing = 0;
    std::shared_ptr<VideoOffer> mOffer;
};
