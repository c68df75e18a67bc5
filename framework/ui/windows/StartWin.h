#pragma once

#include "framework/ui/UIWindow.h"
#include "framework/ui/windows/StartBhvr.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Tween;
}

/// The start window: follows the start-up progress messages on its bar and offers the retry tip.
class StartWin : public UIWindow {
public:
    /// The version text under the logo (the server's name), handed in at start; while it is
    /// empty the view's text stays.
    static inline std::function<std::string()> VersionText;

    std::string UIPath() override { return "Builds/Start/StartPanel"; }
    ListenMap ListenEvents() override;
    /// Hides the tip box and wires the tip button.
    void OnSetBehavior() override;
    /// Shows the version, resets the bar to 0 and hides the bar and the percentage text.
    void OnShow() override;
    /// Stops the bar's animation first.
    void OnHide() override;

    /// [key, target fraction, seconds?]: animates the bar from its value to the target over the
    /// seconds (1 s when not given; at once when not positive).
    void OnLoadingMessaage(const engine::Args& args);
    /// Percentage text and gun opacity from the bar's value.
    void OnLoadingUpdate();
    /// [message, action]: shows the tip with the message unchanged and keeps the action.
    void OnShowTip(const engine::Args& args);
    /// Hides the tip box, then runs the kept action.
    void OnClickTipButton();

    StartBhvr* mUIResView() const { return ViewAs<StartBhvr>(); }
    /// The gun picture's opacity for a bar value: fades out towards the middle and back in.
    static float GunAlpha(float value);
    /// The percentage text of a bar value ("37.50%").
    static std::string PercentText(float value);

private:
    void StopBar();
    std::function<void()> mClickTipButton;
    std::shared_ptr<engine::Tween> mBarTween;
};
