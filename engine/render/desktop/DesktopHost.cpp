#include "engine/render/desktop/DesktopHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <SDL2/SDL.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/Screen.h"
#include "engine/render/backend/GLBackend.h"
#include "engine/render/desktop/XErrorHandlers.h"
#include "engine/render/scene/Renderer.h"

namespace engine {

namespace {
DesktopHost* gCurrent = nullptr;
// Small motions on a window nobody touches (a guide's hand, a pulsing button) are drawn this often.
constexpr double kRestFrameRate = 20.0;

KeyCode MapKey(SDL_Keycode k)
{
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    default: return KeyCode::None;
    }
}
}  // namespace

std::unique_ptr<DesktopHost> DesktopHost::Create(const DesktopOptions& options, std::string& error)
{
    // Mesa's software driver draws on threads of its own by default, and its fences are freed by
    // this thread while a drawing thread may still be signalling them: on a loaded machine that
    // wrote into freed memory, and the C library ended the game some frames later (after a
    // resize, which waits on the frame being drawn). Drawn on this thread, there is no such race,
    // and a window's frames are small and mostly partial. A value the user set wins, and hardware
    // drivers ignore it.
    setenv("LP_NUM_THREADS", "0", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return nullptr;
    }
    // The window plays its sound on the device; a machine without one logs once (in Init) and
    // plays on the null backend, which still advances every clip.
    AudioSystem::Init(AudioBackend::Device);
    std::unique_ptr<DesktopHost> h(new DesktopHost());
    h->mOptions = options;
    int height = options.windowHeight;
    if (height <= 0) {
        SDL_Rect usable{0, 0, options.designWidth, options.designHeight};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, options.designWidth, options.designHeight};
        height = std::min(options.designHeight, static_cast<int>(usable.h * 0.85));
    }
    // Rounded up: a window a fraction of a pixel taller than the design's proportions would match
    // the width and not the height, its layout a pixel off the design's.
    const int designHeight = std::max(1, options.designHeight);
    int width = std::max(1, (height * options.designWidth + designHeight - 1) / designHeight);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Frames are drawn into the renderer's own buffers and only copied to the window, so the
    // window needs no depth or stencil of its own.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    h->mWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!h->mWindow) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(h->mWindow, options.designWidth / 4, options.designHeight / 4);
    // Xlib's own handlers end the process at the first refused request and at a lost connection,
    // with no save.
    XErrorHandlers::Install(h->mWindow, [] {
        if (gCurrent) gCurrent->Quit();
    });
    auto gl = GLBackend::CreateForWindow(h->mWindow, error);
    if (!gl) return nullptr;
    gl->SetVsync(options.vsync);
    h->mGl = gl.get();
    Renderer::SetBackend(std::move(gl));
    Renderer::Install();
    Renderer::SetSkipUnchangedFrames(true);
    Renderer::SetRestFrameRate(kRestFrameRate);
    Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    float ddpi = 0;
    Screen::SetDpi(SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0 ? ddpi : 96.0f);
    h->UpdateScreenSize();
    Input::SetAcceleration(kRestAcceleration);
    SDL_StartTextInput();
    h->mLastCounter = SDL_GetPerformanceCounter();
    gCurrent = h.get();
    return h;
}

DesktopHost::~DesktopHost()
{
    if (gCurrent == this) gCurrent = nullptr;
    // The mixing thread stops with the window; the null backend takes over what still plays.
    AudioSystem::Init(AudioBackend::Null);
    // The renderer's GL backend lives on this window's context: drop it first.
    Renderer::SetSkipUnchangedFrames(false);
    Renderer::SetRestFrameRate(0.0);
    Renderer::Uninstall();
    Renderer::SetBackend(nullptr);
    if (mWindow) SDL_DestroyWindow(mWindow);
}

void DesktopHost::UpdateScreenSize()
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(mWindow, &w, &h);
    Screen::SetSize(std::max(1, w), std::max(1, h));
    SDL_GetWindowSize(mWindow, &w, &h);
    Screen::SetWindowSize(std::max(1, w), std::max(1, h));
}

glm::vec2 DesktopHost::ToScreen(int x, int y) const
{
    int ww = 1, wh = 1;
    SDL_GetWindowSize(mWindow, &ww, &wh);
    float sx = static_cast<float>(Screen::width()) / std::max(1, ww),
          sy = static_cast<float>(Screen::height()) / std::max(1, wh);
    // SDL counts from the top; the game's screen from the bottom.
    return {x * sx, Screen::height() - y * sy};
}

void DesktopHost::Pause(bool paused)
{
    if (paused == mPaused) return;
    mPaused = paused;
    Runtime::SendApplicationPause(paused);
    if (!paused) mLastCounter = SDL_GetPerformanceCounter();
}

bool DesktopHost::WindowLost()
{
    if (!XErrorHandlers::WindowGone()) return false;
    // Nothing can be drawn or tapped again: the game ends as a quit, saves included.
    if (!mQuit) std::fputs("the game's window was destroyed by another program: the game saves and ends\n", stderr);
    return true;
}

void DesktopHost::Quit()
{
    if (mQuit) return;
    mQuit = true;
    Runtime::SendApplicationQuit();
}

void DesktopHost::HandleEvent(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT: Quit(); break;
    case SDL_SYSWMEVENT: XErrorHandlers::TakeEvent(e); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            mFocused = true;
            Runtime::SendApplicationFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            mFocused = false;
            Runtime::SendApplicationFocus(false);
            break;
        case SDL_WINDOWEVENT_EXPOSED: mPresentsOwed = std::max(mPresentsOwed, 1); break;
        case SDL_WINDOWEVENT_MINIMIZED: Pause(true); break;
        case SDL_WINDOWEVENT_RESTORED: Pause(false); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateScreenSize();
            // The software driver sizes the window's back buffer again at the first swap after a
            // resize, and that swap shows the old buffer cut and the rest black: the frame is
            // sent whole once more, into the buffer of the new size.
            mPresentsOwed = 2;
            break;
        default: break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
            mPointerDown = true;
            Input::PushPointerEvent({PointerEvent::Kind::Down, 0, ToScreen(e.button.x, e.button.y)});
        } else if (e.button.button <= 3) {
            Input::SetMouseButtonState(e.button.button == SDL_BUTTON_RIGHT ? 1 : 2, true);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
            if (mPointerDown) Input::PushPointerEvent({PointerEvent::Kind::Up, 0, ToScreen(e.button.x, e.button.y)});
            mPointerDown = false;
        } else if (e.button.button <= 3) {
            Input::SetMouseButtonState(e.button.button == SDL_BUTTON_RIGHT ? 1 : 2, false);
        }
        break;
    case SDL_MOUSEMOTION:
        if (mPointerDown) Input::PushPointerEvent({PointerEvent::Kind::Move, 0, ToScreen(e.motion.x, e.motion.y)});
        else Input::SetMousePosition(ToScreen(e.motion.x, e.motion.y));
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) break;
        KeyCode k = MapKey(e.key.keysym.sym);
        if (k == KeyCode::None) break;
        bool down = e.type == SDL_KEYDOWN;
        Input::SetKeyState(k, down);
        if (down && k == mOptions.shakeKey) ShakeDevice();
        break;
    }
    case SDL_TEXTINPUT: Input::AppendInputText(e.text.text); break;
    default: break;
    }
}

void DesktopHost::ShakeDevice(float seconds)
{
    mShakeLeft = std::max(mShakeLeft, static_cast<double>(seconds));
    Debug::Log("device shaken");
}

void DesktopHost::Vibrate(int64_t milliseconds)
{
    Debug::Log("vibrate " + std::to_string(milliseconds) + " ms");
    DesktopHost* h = gCurrent;
    if (!h || milliseconds <= 0) return;
    if (h->mWobbleLeft <= 0) SDL_GetWindowPosition(h->mWindow, &h->mWindowX, &h->mWindowY);
    // Short buzzes still need a visible wobble; long ones are capped so the window settles.
    h->mWobbleLeft = std::clamp(static_cast<double>(milliseconds) / 1000.0, 0.08, 0.5);
}

void DesktopHost::UpdateStandIns(double dt)
{
    if (mShakeLeft > 0) {
        mShakeLeft -= dt;
        mShakeClock += dt;
        // A hard side-to-side shake: well past the 2 g a deliberate shake reads as.
        float s = std::sin(static_cast<float>(mShakeClock) * 40.0f) >= 0 ? 3.0f : -3.0f;
        Input::SetAcceleration(mShakeLeft > 0 ? glm::vec3(s, -1.0f, 0.5f * s) : kRestAcceleration);
    }
    if (mWobbleLeft > 0) {
        mWobbleLeft -= dt;
        if (mWobbleLeft > 0) {
            int dx = (++mWobbleFrame % 2 == 0) ? 4 : -4;
            SDL_SetWindowPosition(mWindow, mWindowX + dx, mWindowY);
        } else {
            SDL_SetWindowPosition(mWindow, mWindowX, mWindowY);
        }
    }
}

bool DesktopHost::Step()
{
    if (mQuit) return false;
    SDL_Event e;
    if (mPaused) {
        // Minimised: no frames, but real time goes on and events still arrive.
        uint64_t before = SDL_GetPerformanceCounter();
        if (SDL_WaitEventTimeout(&e, 100)) HandleEvent(e);
        while (SDL_PollEvent(&e)) HandleEvent(e);
        if (QuitSignals::Pending() != 0 || WindowLost()) Quit();
        Runtime::AdvanceRealTime(static_cast<double>(SDL_GetPerformanceCounter() - before) /
                                 static_cast<double>(SDL_GetPerformanceFrequency()));
        mLastCounter = SDL_GetPerformanceCounter();
        return !mQuit;
    }
    while (SDL_PollEvent(&e)) HandleEvent(e);
    if (QuitSignals::Pending() != 0 || WindowLost()) Quit();
    if (mQuit) return false;
    const int xErrors = XErrorHandlers::RefusalCount();
    if (xErrors != mXErrorsSeen) {
        // A refused copy left the window's picture behind: the next present sends it whole.
        mXErrorsSeen = xErrors;
        mGl->SwapOnNextPresent();
        mPresentsOwed = std::max(mPresentsOwed, 1);
    }

    uint64_t now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - mLastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    mLastCounter = now;
    mFrameTime = std::clamp(dt, 0.0, 0.25);
    UpdateStandIns(mFrameTime);
    Runtime::Frame(mFrameTime);
    // A frame that drew nothing new is not presented again: an idle screen costs no fill.
    if (mPresentsOwed > 0) {
        mGl->SwapOnNextPresent();
        Renderer::backend().Present();
        --mPresentsOwed;
    } else if (!Renderer::lastFrameSkipped()) {
        Renderer::backend().Present();
    }
    if (Application::quitRequested()) {
        Quit();
        return false;
    }
    int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : mOptions.frameCap;
    if (!mFocused && mOptions.unfocusedFrameCap > 0)
        fps = fps > 0 ? std::min(fps, mOptions.unfocusedFrameCap) : mOptions.unfocusedFrameCap;
    if (fps > 0) {
        double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(SDL_GetPerformanceFrequency());
        double wait = 1.0 / fps - spent;
        if (wait > 0.001) SDL_Delay(static_cast<uint32_t>(wait * 1000.0));
    }
    return true;
}

}  // namespace engine
