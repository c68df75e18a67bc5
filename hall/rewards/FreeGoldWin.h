#pragma once

#include "engine/data/Decimal.h"
#include "framework/ui/UIWindow.h"
#include "hall/rewards/FreeGoldBhvr.h"

/// The free-gold offer: the price of a gun in gold for a video, a limited number of times a day.
/// A forced video plays only while a free use remains.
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
    void OnVideoSuccess();

    engine::Decimal mFreeGoldValue;
};
