#pragma once

#include "framework/ui/UIWindow.h"
#include "framework/ui/windows/ObstructTouchBhvr.h"

#include <string>

/// The full-screen touch blocker shown while a view template loads. It only hides, so once
/// shown at hall entry it keeps listening for the rest of the run. It does not count: the first
/// load to finish hides it, even while another load is still running.
class ObstructTouchWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/message/ObstructTouch"; }
    /// EVENT_SHOW_OBSTRUCT_TOUCH shows it, EVENT_HIDE_OBSTRUCT_TOUCH hides it.
    ListenMap ListenEvents() override;
    /// Wires BgButton to OnClickBg.
    void OnSetBehavior() override;
    /// Only hides.
    void Hide() override { OnlyHide(); }

    void OnShowObstructTouch();
    void OnHideObstructTouch();
    /// Swallows the tap with a debug line.
    void OnClickBg();

    ObstructTouchBhvr* mUIResView() const { return ViewAs<ObstructTouchBhvr>(); }
};
