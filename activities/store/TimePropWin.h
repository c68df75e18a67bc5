#pragma once

#include "activities/store/TimePropBhvr.h"
#include "framework/ui/UIWindow.h"

/// The timed props: diamonds turned at once into the gold the guns make in a fixed time. A
/// purchase shows the gold in the common reward pop-up as a pending grant, so no close or quit
/// loses what was paid for.
class TimePropWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/timeprop/TimeProp"; }
    ListenMap ListenEvents() override { return {}; }
    /// The close button and the backdrop hide the window.
    void OnSetBehavior() override;
    /// The base step, then the timed-prop banner.
    void OnShow() override;
    /// The list shows every prop.
    void OnOpenAniComplete() override;
    /// The list loses its rows.
    void OnBeginPlayHideAni() override;
    /// Takes the banner down, then the base step.
    void OnHide() override;

    void OnClickClose();

    TimePropBhvr* mUIResView() const { return ViewAs<TimePropBhvr>(); }
};
