#pragma once

#include "framework/ui/UIWindow.h"
#include "hall/screen/HallSideBhvr.h"

/// The hall's side drawer. It closes fully: its view is made on every opening and destroyed on
/// every close.
class HallSideWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/Hall/shouqi"; }
    ListenMap ListenEvents() override { return {}; }
    /// Wires the six buttons.
    void OnSetBehavior() override;
    /// The base step, then asks the task book for its red dots.
    void OnShow() override;

    /// Closes the drawer and opens the task window.
    void OnClickTask();
    /// Closes the drawer and opens the player info dialog.
    void OnClickSetting();
    /// Closes the drawer.
    void OnClickClose();
    /// Notices and mail do not exist in this game.
    void OnClickNotice() {}
    void OnClickMail() {}

    HallSideBhvr* mUIResView() const { return ViewAs<HallSideBhvr>(); }

private:
    static void ShowWindow(const char* controller);
};
