#pragma once

#include "framework/ui/UIWindow.h"
#include "framework/ui/windows/ToastBhvr.h"

#include <memory>
#include <string>

class Timer;

/// The toast: one line that closes itself after 1 s of game time. It only hides, so its view is
/// made on the first toast and kept. A toast asked for while one shows is dropped (Show on an
/// open window does not call back).
class ToastWin : public UIWindow {
public:
    static constexpr float kShowSeconds = 1.0f;

    std::string UIPath() override { return "Builds/tishi/tishi"; }
    ListenMap ListenEvents() override { return {}; }
    void OnSetBehavior() override {}
    /// Only hides.
    void Hide() override { OnlyHide(); }
    /// The base step, then forgets the hide timer.
    void OnHide() override;

    /// Restarts the 1 s game-time hide timer and shows the text.
    void UpdateText(const std::string& text);

    ToastBhvr* mUIResView() const { return ViewAs<ToastBhvr>(); }
    /// The running hide timer, nullptr when none.
    const std::shared_ptr<Timer>& HideTimer() const { return mTimer; }

private:
    std::shared_ptr<Timer> mTimer;
};
