#pragma once

#include <memory>

#include "engine/data/Decimal.h"
#include "framework/ui/UIWindow.h"
#include "hall/rewards/FreeGoldBhvr.h"

/// The free-gold offer: the price of a gun in gold for a video, a limited number of times a day.
/// A forced video plays only while a free use remains. The video belongs to the showing that
/// offered it: one answering after that showing left pays its gold and leaves a later showing alone.
class FreeGoldWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/message/Messagegoldadd"; }
    ListenMap ListenEvents() override { return {}; }
    /// Wires both buttons.
    void OnSetBehavior() override;
    /// The base step, then the value, the uses left, the button state and the banner.
    void OnShow() override;
    /// The base step, then forces the video when due and a use remains.
    void OnOpenAniComplete() override;
    /// Hides the banner, then the base step.
    void OnHide() override;

    /// The video for the gold.
    void OnClickFree();
    /// Declines and closes.
    void OnClickClose();

    const engine::Decimal& FreeGoldValue() const { return mFreeGoldValue; }
    /// Uses left today (never below 0).
    int Remaining() const;
    FreeGoldBhvr* mUIResView() const { return ViewAs<FreeGoldBhvr>(); }

private:
    /// What one showing's video is for: its gold, one grant.
    struct VideoOffer {
        int showing = 0;
        engine::Decimal gold;
        bool granted = false;
    };
    void OnVideoSuccess(const std::shared_ptr<VideoOffer>& offer);

    engine::Decimal mFreeGoldValue;
    int mShowing = 0;
    std::shared_ptr<VideoOffer> mOffer;
};
