#pragma once

#include "framework/ui/UIWindow.h"
#include "framework/ui/windows/SloadingBhvr.h"

#include <functional>
#include <string>

/// The spinner overlay shown while a rewarded video loads. A plain window with a full close;
/// the action stored with RegHideCB runs once at the end of the next close.
class SloadingWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/sloading/sloading"; }
    ListenMap ListenEvents() override { return {}; }
    void OnSetBehavior() override {}
    /// The base step, then the stored hide action once.
    void OnHide() override;

    /// Stores the one-shot hide action, replacing an earlier one (an empty one clears it).
    void RegHideCB(std::function<void()> cb);

    SloadingBhvr* mUIResView() const { return ViewAs<SloadingBhvr>(); }

private:
    std::function<void()> _hideCb;
};
