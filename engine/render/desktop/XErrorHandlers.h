#pragma once

struct SDL_Window;
union SDL_Event;

namespace engine {

/// What the window's X connection does with the X server's errors. Xlib's defaults end the process
/// at the first refused request and at a lost connection; here a refused request is logged and
/// counted (the host then sends its whole picture again), and a lost connection runs the caller's
/// quit before the process ends, so the play since the last save is kept. A window destroyed by
/// another program (its destruction seen, or requests on it refused as naming no window) is told
/// to the host, which ends the game as a quit.
class XErrorHandlers {
public:
    using LostFn = void (*)();
    /// Takes over the handlers when the window is on X11 (nothing otherwise). lost runs once the
    /// connection is gone; the process ends with status 1 when it returns.
    static void Install(SDL_Window* window, LostFn lost);
    /// Requests the X server has refused since the start.
    static int RefusalCount();
    /// Looks at one event of the window's queue for the window's destruction.
    static void TakeEvent(const SDL_Event& event);
    /// The window no longer exists on the X server.
    static bool WindowGone();
};

}  // namespace engine
