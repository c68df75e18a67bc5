#pragma once

namespace engine {

/// Size and density of the screen (the host sets them; headless default 640 x 1200 at 320 dpi).
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    /// The window's size as the window system counts it (the pointer's and xdotool's
    /// coordinates, from the top-left); the screen's own size until a host with a window sets it.
    static int windowWidth();
    static int windowHeight();
    /// A screen point (pixels, origin bottom left) in window coordinates (origin top left).
    static void ToWindow(float x, float y, float& windowX, float& windowY);
    /// For hosts.
    static void SetSize(int width, int height);
    static void SetWindowSize(int width, int height);
    static void SetDpi(float dpi);
    static void ResetState();
};

}  // namespace engine
