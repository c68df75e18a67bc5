#pragma once

#include <string>

namespace engine {

/// A message box of the desktop's own, without the game's window or any of its set-up: for what
/// must be said in a window when the game will not start.
class DesktopMessageBox {
public:
    /// Shows an error box with one OK button and waits until it is closed; false with the reason
    /// when no box can be shown (no display).
    static bool ShowError(const std::string& title, const std::string& text, std::string* reason = nullptr);
};

}  // namespace engine
