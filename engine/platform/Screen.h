#pragma once

namespace engine {

/// Size and density of the screen (the host sets them; headless default 640 x 1200 at 320 dpi).
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    /// For hosts.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void ResetState();
};

}  // namespace engine
