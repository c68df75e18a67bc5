#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Input.h"
#include "engine/platform/Host.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class GLBackend;

/// Settings of the desktop window.
struct DesktopOptions {
    std::string title = "Game";
    /// The design size the UI was made for; the window opens at its portrait shape (a resized
    /// window is laid out again for its new shape).
    int designWidth = 640;
    int designHeight = 1200;
    /// Initial window height; 0 fits the design height into 85 % of the display.
    int windowHeight = 0;
    bool vsync = true;
    /// Frames per second when the game sets no target frame rate.
    int frameCap = 60;
    /// Frames per second while the window has lost the focus (the game goes on, slowly).
    int unfocusedFrameCap = 5;
    /// Shakes the stand-in accelerometer.
    KeyCode shakeKey = KeyCode::F8;
};

/// The game in an SDL window: GL rendering, the mouse as the single touch, keyboard text for input
/// fields, Escape as Back, focus and minimising as focus and pause, closing as quit, and stand-ins
/// for the phone's accelerometer (a key shakes it) and vibration (the window shakes, a log line).
class DesktopHost : public Host {
public:
    /// Opens the window and its GL context and installs the renderer on it; nullptr with the reason.
    static std::unique_ptr<DesktopHost> Create(const DesktopOptions& options, std::string& error);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    /// Handles window events and runs one frame (or waits while minimised); false after quit.
    bool Step() override;
    /// Measured seconds of the last frame.
    double frameTime() const override { return mFrameTime; }
    SDL_Window* window() const { return mWindow; }

    /// Accelerometer reading at rest (upright portrait).
    static constexpr glm::vec3 kRestAcceleration{0.0f, -1.0f, 0.0f};
    /// Starts a shake of the stand-in accelerometer lasting seconds.
    void ShakeDevice(float seconds = 0.4f);
    /// Vibration stand-in: logs it and shakes the window of the running host, if any.
    static void Vibrate(int64_t milliseconds);

private:
    DesktopHost() = default;
    void HandleEvent(const SDL_Event& e);
    void UpdateScreenSize();
    void Pause(bool paused);
    void Quit();
    /// The window is gone from the display (another program destroyed it); said once.
    bool WindowLost();
    void UpdateStandIns(double dt);
    glm::vec2 ToScreen(int x, int y) const;

    DesktopOptions mOptions;
    SDL_Window* mWindow = nullptr;
    GLBackend* mGl = nullptr;  // owned by the Renderer
    uint64_t mLastCounter = 0;
    double mFrameTime = 0.0;
    bool mPaused = false;
    bool mFocused = true;
    /// Presents owed to the window even if the frame did not change (exposed, resized), each a
    /// whole one: a screen that stands still (a paused battle, an idle hall) draws nothing else.
    int mPresentsOwed = 1;
    bool mQuit = false;
    bool mPointerDown = false;
    double mShakeLeft = 0.0;
    double mShakeClock = 0.0;
    double mWobbleLeft = 0.0;
    int mWobbleFrame = 0;
    int mWindowX = 0, mWindowY = 0;
    int mXErrorsSeen = 0;  ///< refusals of the X server already answered with a whole present
};

}  // namespace engine
