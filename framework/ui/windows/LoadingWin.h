#pragma once

#include "framework/ui/UIWindow.h"
#include "framework/ui/windows/LoadingBhvr.h"

#include <memory>

namespace engine {
class Tween;
}

/// The optional cover of a scene switch.
class LoadingWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/Loading/LoadingPanel"; }
    ListenMap ListenEvents() override { return {}; }
    void OnSetBehavior() override {}
    /// The base behaviour, then the bar back to 0.
    void OnShow() override;
    void OnHide() override;
    /// Animates the bar to the fraction over 1 s.
    void OnLoadingProgress(float fraction);
    /// Hides the window.
    void OnLoadingComplete();

    LoadingBhvr* mUIResView() const { return ViewAs<LoadingBhvr>(); }

private:
    std::shared_ptr<engine::Tween> mBarTween;
};
