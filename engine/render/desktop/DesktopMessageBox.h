#pragma once

#include <string>

namespace engine {

/// A message box of the desktop's own, without the game's window or any of its set-up: for what
/// must be said in a window when the game will not start. It draws its text with the game's own
/// fonts (the Chinese one first), so that the player's language shows whatever fonts the window
/// system has; the text is wrapped to the box's width. Its one button is centred on the box's
/// lower edge: 36 px tall, 20 px above the edge.
class DesktopMessageBox {
public:
    /// Shows an error box with one button and waits until it is closed (the button, Enter, Esc
    /// or the window's close); false with the reason when no box can be shown (no display).
    static bool ShowError(const std::string& title, const std::string& text, const std::string& button = "OK",
                          std::string* reason = nullptr);
};

}  // namespace engine
