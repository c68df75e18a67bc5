#include "engine/render/desktop/XErrorHandlers.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <dlfcn.h>

#include "engine/core/Debug.h"

// Last: Xlib's macros (None, Status...) would clash with the engine's names.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace engine {

namespace {

std::atomic<int> gRefusals{0};
std::atomic<bool> gWindowGone{false};
std::atomic<unsigned long> gWindow{0};
XErrorHandlers::LostFn gLost = nullptr;
using ErrorTextFn = int (*)(Display*, int, char*, int);
ErrorTextFn gErrorText = nullptr;

int OnError(Display* display, XErrorEvent* e)
{
    // A request refused because the window no longer exists: another program destroyed it.
    const unsigned long window = gWindow.load();
    if (window != 0 && e->resourceid == window && (e->error_code == BadWindow || e->error_code == BadDrawable)) {
        gWindowGone = true;
    }
    // A refused request costs one picture at most, never the game.
    const int count = ++gRefusals;
    // Once the window is gone every request on it is refused, the quit's own included: nothing to tell.
    if (count <= 3 && !gWindowGone) {
        char text[128] = "unknown error";
        if (gErrorText) gErrorText(display, e->error_code, text, sizeof text);
        Debug::LogWarning(std::string("the X server refused a request (") + text + ", request " +
                          std::to_string(e->request_code) + "." + std::to_string(e->minor_code) + "); the game goes on" +
                          (count == 3 ? " (later refusals are not logged)" : ""));
    }
    return 0;
}

int OnConnectionLost(Display*)
{
    // Nothing can be drawn again, but the quit (the saves) needs no display. Xlib ends the process
    // once this returns, so it ends here.
    std::fputs("the connection to the display was lost: the game saves and ends\n", stderr);
    if (XErrorHandlers::LostFn lost = gLost) {
        gLost = nullptr;
        lost();
    }
    std::fflush(nullptr);
    std::_Exit(1);
}

}  // namespace

void XErrorHandlers::Install(SDL_Window* window, LostFn lost)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // The library the window system loaded at run time (SDL opens it itself), reached by name so
    // that nothing links against it.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return;
    using SetErrorFn = XErrorHandler (*)(XErrorHandler);
    using SetLostFn = XIOErrorHandler (*)(XIOErrorHandler);
    auto setError = reinterpret_cast<SetErrorFn>(dlsym(x11, "XSetErrorHandler"));
    auto setLost = reinterpret_cast<SetLostFn>(dlsym(x11, "XSetIOErrorHandler"));
    gErrorText = reinterpret_cast<ErrorTextFn>(dlsym(x11, "XGetErrorText"));
    gLost = lost;
    gWindow = static_cast<unsigned long>(info.info.x11.window);
    gWindowGone = false;
    // Every X event also comes as a window-system event, so that the window's destruction is seen.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    if (setError) setError(OnError);
    if (setLost) setLost(OnConnectionLost);
}

int XErrorHandlers::RefusalCount()
{
    return gRefusals.load();
}

void XErrorHandlers::TakeEvent(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && gWindow.load() != 0 && x.xdestroywindow.window == gWindow.load()) gWindowGone = true;
}

bool XErrorHandlers::WindowGone()
{
    return gWindowGone.load();
}

}  // namespace engine
