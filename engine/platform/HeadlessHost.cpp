/*
 * Drives the engine runtime one frame at a time, with scripted input and, if asked for, an
 * injected clock that moves only with frames and AdvanceClock. Key, text and pointer calls just
 * queue events; Step applies mNow before the frame and then moves mLater into its place, so a
 * release can follow its press one frame later. Pausing holds back frames, and quitting is final.
 */
#include "engine/platform/HeadlessHost.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/data/Clock.h"
#include "engine/data/TimeSpan.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {
// One tick is 100 nanoseconds, so a frame of 0.02 s adds 200000.
constexpr double kTicksPerSecond = 10'000'000.0;
}

HeadlessHost::HeadlessHost(HeadlessOptions options) : mOptions(std::move(options)), mUtcTicks(mOptions.startUtcTicks)
{
    Screen::SetSize(mOptions.screenWidth, mOptions.screenHeight);
    Screen::SetDpi(mOptions.dpi);
    Random::InitState(mOptions.randomSeed);
    if (!mOptions.dataPath.empty()) Application::SetPersistentDataPath(mOptions.dataPath);
    if (mOptions.injectClock) {
        // The provider captures this, so the destructor must put the system clock back before the
        // host goes away.
        Clock::SetUtcNowProvider([this] { return mUtcTicks; });
        Clock::SetFixedLocalOffset(TimeSpan::FromMinutes(mOptions.localOffsetMinutes));
    }
}

HeadlessHost::~HeadlessHost()
{
    if (mOptions.injectClock) Clock::ResetToSystem();
}

void HeadlessHost::SetLocalOffsetMinutes(int minutes)
{
    mOptions.localOffsetMinutes = minutes;
    if (mOptions.injectClock) Clock::SetFixedLocalOffset(TimeSpan::FromMinutes(minutes));
}

void HeadlessHost::AdvanceClock(double seconds)
{
    // Time never runs backwards here. No frame runs either; the runtime is only told how much real
    // time went by.
    if (seconds <= 0.0) return;
    mUtcTicks += static_cast<int64_t>(std::llround(seconds * kTicksPerSecond));
    Runtime::AdvanceRealTime(seconds);
}

void HeadlessHost::ApplyPending()
{
    for (const auto& p : mNow) {
        switch (p.kind) {
        case Pending::Kind::KeyDown: Input::SetKeyState(p.key, true); break;
        case Pending::Kind::KeyUp: Input::SetKeyState(p.key, false); break;
        case Pending::Kind::Text: Input::AppendInputText(p.text); break;
        case Pending::Kind::Pointer: Input::PushPointerEvent(p.pointer); break;
        }
    }
    // What was held back becomes the start of the next frame's queue, ahead of anything queued
    // after this.
    mNow = std::move(mLater);
    mLater.clear();
}

bool HeadlessHost::Step()
{
    if (mQuit) return false;
    if (Application::quitRequested() || QuitSignals::Pending() != 0) {
        Quit();
        return false;
    }
    // Still returns true, so Step(n) counts these calls. Queued input waits for the resume.
    if (mPaused) return true;  // a paused application runs no frames
    ApplyPending();
    mUtcTicks += static_cast<int64_t>(std::llround(mOptions.frameTime * kTicksPerSecond));
    Runtime::Frame(mOptions.frameTime);
    ++mFrames;
    // Catches a quit requested during the frame itself. That frame is in mFrames, but the false
    // result keeps it out of Step(n)'s count.
    if (Application::quitRequested()) {
        Quit();
        return false;
    }
    return true;
}

int HeadlessHost::Step(int n)
{
    int ran = 0;
    for (int i = 0; i < n; ++i) {
        if (!Step()) break;
        ++ran;
    }
    return ran;
}

int HeadlessHost::StepSeconds(double seconds)
{
    if (mOptions.frameTime <= 0.0) return 0;
    // Rounds up to whole frames: 0.25 s at 0.1 s per frame runs 3. The small subtraction stops a
    // quotient a hair above 3 from costing a fourth frame.
    int frames = static_cast<int>(std::ceil(seconds / mOptions.frameTime - 1e-9));
    return Step(frames);
}

// Tests pred before each frame and once more after the last, so success on the final frame still
// counts.
bool HeadlessHost::RunUntil(const std::function<bool()>& pred, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        if (!Step()) return pred();
    }
    return pred();
}

void HeadlessHost::Pause()
{
    if (mPaused) return;
    // Focus goes before the pause and comes back after it, so Resume mirrors this order.
    Runtime::SendApplicationFocus(false);
    Runtime::SendApplicationPause(true);
    mPaused = true;
}

void HeadlessHost::Resume()
{
    if (!mPaused) return;
    mPaused = false;
    Runtime::SendApplicationPause(false);
    Runtime::SendApplicationFocus(true);
}

void HeadlessHost::PauseFor(double seconds)
{
    Pause();
    AdvanceClock(seconds);
    Resume();
}

void HeadlessHost::SetFocus(bool focused)
{
    Runtime::SendApplicationFocus(focused);
}

void HeadlessHost::Quit()
{
    if (mQuit) return;
    // Set before the message goes out, so a handler that calls Quit again does not send it twice.
    mQuit = true;
    Runtime::SendApplicationQuit();
}

void HeadlessHost::PressKey(KeyCode k)
{
    mNow.push_back(Pending{Pending::Kind::KeyDown, k, {}, {}});
    // Released one frame later, so one whole frame sees the key held.
    mLater.push_back(Pending{Pending::Kind::KeyUp, k, {}, {}});
}
void HeadlessHost::KeyDown(KeyCode k)
{
    mNow.push_back(Pending{Pending::Kind::KeyDown, k, {}, {}});
}
void HeadlessHost::KeyUp(KeyCode k)
{
    mNow.push_back(Pending{Pending::Kind::KeyUp, k, {}, {}});
}
void HeadlessHost::TypeText(const std::string& utf8)
{
    mNow.push_back(Pending{Pending::Kind::Text, KeyCode::None, utf8, {}});
}

void HeadlessHost::PointerDown(const glm::vec2& pos, int id)
{
    mNow.push_back(Pending{Pending::Kind::Pointer, KeyCode::None, {}, PointerEvent{PointerEvent::Kind::Down, id, pos}});
}
void HeadlessHost::PointerMove(const glm::vec2& pos, int id)
{
    mNow.push_back(Pending{Pending::Kind::Pointer, KeyCode::None, {}, PointerEvent{PointerEvent::Kind::Move, id, pos}});
}
void HeadlessHost::PointerUp(const glm::vec2& pos, int id)
{
    mNow.push_back(Pending{Pending::Kind::Pointer, KeyCode::None, {}, PointerEvent{PointerEvent::Kind::Up, id, pos}});
}

void HeadlessHost::Tap(const glm::vec2& pos)
{
    PointerDown(pos);
    mLater.push_back(Pending{Pending::Kind::Pointer, KeyCode::None, {}, PointerEvent{PointerEvent::Kind::Up, 0, pos}});
}

// Runs its own frames, steps + 2 of them unless the host quits. From 0 to 10 in 4 steps the
// pointer moves to 2.5, 5, 7.5 and 10 before it lifts.
void HeadlessHost::Drag(const glm::vec2& from, const glm::vec2& to, int steps)
{
    if (steps < 1) steps = 1;
    PointerDown(from);
    Step();
    for (int i = 1; i <= steps; ++i) {
        PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        Step();
    }
    PointerUp(to);
    Step();
}

void HeadlessHost::SetTilt(const glm::vec3& a)
{
    // Takes effect at once, without passing through the queue.
    Input::SetAcceleration(a);
}

}  // namespace engine
