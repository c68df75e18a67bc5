#pragma once

#include "engine/core/Value.h"
#include "framework/ui/UIWindow.h"
#include "hall/videos/SpeedUpBhvr.h"

/// The speed-up pop-up: shows the speed-up time left and adds one portion for diamonds or for a
/// video; it stays open while the player adds time and follows every change of the stock.
/// A portion that would pass the cap is confirmed first; the diamonds are checked again when the
/// confirm comes, so diamonds spent meanwhile buy nothing.
class SpeedUpWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/speedup/speedup"; }
    /// The bar follows EVENT_SPEED_UP_TIME while the pop-up shows.
    ListenMap ListenEvents() override;
    /// Wires the buttons; the bar's maximum becomes the speed-up cap.
    void OnSetBehavior() override;
    /// The bar at the time left; the banner.
    void OnShow() override;
    /// Forced play: the video as if its button was tapped.
    void OnOpenAniComplete() override;
    /// Takes the banner down, then the base step.
    void OnHide() override;

    /// [seconds left (double)]: the bar's value and the whole seconds as a day-less duration.
    void UpdateSlider(const engine::Args& args);
    /// The video portion (confirmed first when it would overflow).
    void OnClickDouble();
    /// The diamond portion: too few diamonds toast; an overflow is confirmed first.
    void OnClickBuy();
    /// Declines the offer and closes.
    void OnClickClose();

    SpeedUpBhvr* mUIResView() const { return ViewAs<SpeedUpBhvr>(); }

private:
    void PlayVideo();
    void Buy();
};
