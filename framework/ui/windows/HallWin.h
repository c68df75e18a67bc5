#pragma once

#include "framework/ui/UIWindow.h"
#include "framework/ui/windows/HallBhvr.h"

/// The hall window. It only hides: its view, once made, lives for the whole run.
class HallWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/Hall/HallPanel"; }
    ListenMap ListenEvents() override { return {}; }
    void OnSetBehavior() override {}
    /// Only hides.
    void Hide() override { OnlyHide(); }

    HallBhvr* mUIResView() const { return ViewAs<HallBhvr>(); }
};
