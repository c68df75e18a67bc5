#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Input.h"
#include "engine/platform/Host.h"

namespace engine {

/// Settings of a headless run.
struct HeadlessOptions {
    /// Real (and unscaled game) seconds per frame.
    double frameTime = 1.0 / 60.0;
    /// The wall clock at start: UTC ticks since 0001-01-01 (default 2024-01-01 00:00 UTC).
    int64_t startUtcTicks = 638396640000000000LL;
    /// Local time-zone offset in minutes (e.g. 480 for UTC+8).
    int localOffsetMinutes = 480;
    int screenWidth = 640;
    int screenHeight = 1200;
    float dpi = 320.0f;
    /// Seed for Random (InitState).
    int32_t randomSeed = 1;
    /// Data folder for save files ("" keeps Application's current one).
    std::string dataPath;
    /// Inject the wall clock into engine::Clock (undone when the host is destroyed).
    bool injectClock = true;
};

/// Deterministic frame stepping with scripted input, for tests and tools. Real time and the
/// wall clock advance by exactly frameTime per frame; input queued between frames is applied at
/// the start of the next Step. Construction does not reset the Runtime.
class HeadlessHost : public Host {
public:
    explicit HeadlessHost(HeadlessOptions options = {});
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Stepping.
    /// One frame; false once the application has quit (the quit is delivered in that step).
    bool Step() override;
    /// n frames (stops early on quit); returns frames run.
    int Step(int n);
    /// Frames until at least seconds of real time have passed; returns frames run.
    int StepSeconds(double seconds);
    /// Steps until pred() is true (checked before each frame); false when maxFrames ran out.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames);
    double frameTime() const override { return mOptions.frameTime; }
    void SetFrameTime(double seconds) { mOptions.frameTime = seconds; }
    /// Frames run by this host.
    uint64_t framesRun() const { return mFrames; }

    // Clocks.
    /// The injected wall clock now, UTC ticks.
    int64_t utcNowTicks() const { return mUtcTicks; }
    void SetUtcNowTicks(int64_t ticks) { mUtcTicks = ticks; }
    void SetLocalOffsetMinutes(int minutes);
    /// Moves the wall clock and real time on without running frames.
    void AdvanceClock(double seconds);

    // Application life.
    /// Focus lost, then paused (no frames run until Resume).
    void Pause();
    /// Unpaused, then focus back.
    void Resume();
    /// Pause, time passing away from the game, resume.
    void PauseFor(double seconds);
    void SetFocus(bool focused);
    bool paused() const { return mPaused; }
    /// Delivers OnApplicationQuit; later Steps return false.
    void Quit();
    bool quit() const { return mQuit; }

    // Input (applied at the next Step).
    /// Key down in the next frame, up in the one after.
    void PressKey(KeyCode k);
    void KeyDown(KeyCode k);
    void KeyUp(KeyCode k);
    /// The phone's Back key (Escape): down in the next frame, released in the one after.
    void PressBack() { PressKey(KeyCode::Escape); }
    void TypeText(const std::string& utf8);
    void PointerDown(const glm::vec2& screenPos, int pointerId = 0);
    void PointerMove(const glm::vec2& screenPos, int pointerId = 0);
    void PointerUp(const glm::vec2& screenPos, int pointerId = 0);
    /// Down in the next frame, up in the one after.
    void Tap(const glm::vec2& screenPos);
    /// Down, `steps` moves in consecutive frames, up; runs the frames itself.
    void Drag(const glm::vec2& from, const glm::vec2& to, int steps = 5);
    /// Accelerometer reading (tilt), in g.
    void SetTilt(const glm::vec3& acceleration);

private:
    struct Pending {
        enum class Kind { KeyDown, KeyUp, Text, Pointer } kind;
        KeyCode key = KeyCode::None;
        std::string text;
        PointerEvent pointer;
    };
    void ApplyPending();

    HeadlessOptions mOptions;
    int64_t mUtcTicks = 0;
    uint64_t mFrames = 0;
    bool mPaused = false;
    bool mQuit = false;
    std::vector<Pending> mNow;    // applied at the next Step
    std::vector<Pending> mLater;  // applied at the Step after that
};

}  // namespace engine
