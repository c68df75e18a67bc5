/*
 * Drives the engine without a window and checks that frames, clocks, application events and input
 * follow exactly what the test asks for. A host is created first, then a Probe object, and host
 * calls advance frames while the probe logs what it sees. Most input is queued and appears in a
 * later Step, so the tests compare whole logs to pin down both content and order. Runtime is
 * global and is reset around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/Clock.h"
#include "engine/data/DateTime.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/Screen.h"

using namespace engine;

namespace {

// Records what the game would see each frame.
class Probe : public Behaviour {
public:
    // Names only the Update hook. The pause, focus and quit overrides below are expected to be
    // called without being listed here.
    static constexpr uint32_t kHooks = Hook::Update;
    std::vector<std::string> log;
    int frames = 0;
    void Update() override
    {
        ++frames;
        if (Input::GetKeyDown(KeyCode::Escape)) log.push_back("back down");
        if (Input::GetKeyUp(KeyCode::Escape)) log.push_back("back up");
        // Positions are cut to whole numbers so that log lines compare as plain text. A frame
        // without input adds nothing to the log.
        for (const auto& e : Input::pointerEvents()) {
            const char* k = e.kind == PointerEvent::Kind::Down ? "down" : e.kind == PointerEvent::Kind::Up ? "up" : "move";
            log.push_back(std::string("pointer ") + k + " " + std::to_string(static_cast<int>(e.position.x)) + "," +
                          std::to_string(static_cast<int>(e.position.y)));
        }
        if (!Input::inputString().empty()) log.push_back("text " + Input::inputString());
    }
    void OnApplicationPause(bool p) override { log.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { log.push_back(f ? "focus" : "blur"); }
    void OnApplicationQuit() override { log.push_back("quit"); }
};

class HeadlessHostTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }
};

TEST_F(HeadlessHostTest, DeterministicStepping)
{
    HeadlessOptions o;
    o.frameTime = 0.05;
    HeadlessHost host(o);
    auto* p = GameObject::Create("probe")->AddComponent<Probe>();
    // Four frames of 0.05 seconds give the 0.2 seconds checked below on both clocks.
    EXPECT_EQ(host.Step(4), 4);
    EXPECT_EQ(p->frames, 4);
    EXPECT_NEAR(Time::realtimeSinceStartupAsDouble(), 0.2, 1e-9);
    EXPECT_NEAR(Time::timeAsDouble(), 0.2, 1e-9);
    // 1.0 / 0.05 = 20 frames, which brings the probe to 24. RunUntil then stops after 6 more, well
    // before its limit of 100.
    EXPECT_EQ(host.StepSeconds(1.0), 20);
    EXPECT_TRUE(host.RunUntil([&] { return p->frames >= 30; }, 100));
    EXPECT_EQ(p->frames, 30);
    EXPECT_FALSE(host.RunUntil([] { return false; }, 5)) << "the frame limit ends the run";
    EXPECT_EQ(p->frames, 35);
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 1200);
}

TEST_F(HeadlessHostTest, WallClockIsInjectedWithTimeZone)
{
    HeadlessOptions o;
    o.frameTime = 0.25;
    o.startUtcTicks = DateTime(2024, 3, 1, 4, 0, 0, DateTimeKind::Utc).Ticks();
    o.localOffsetMinutes = 8 * 60;
    {
        // Lives in an inner block because its destruction is what restores the system clock, which
        // is checked after the brace.
        HeadlessHost host(o);
        EXPECT_EQ(DateTime::Now().Hour(), 12);
        host.Step(2);
        // Two frames of 0.25 make half a second, or 5,000,000 ticks of 100 nanoseconds.
        EXPECT_EQ(DateTime::UtcNow().Ticks(), o.startUtcTicks + 5'000'000LL);
        host.SetLocalOffsetMinutes(-5 * 60);
        // 04:00 UTC less five hours is 23:00 on the day before, so the offset must carry across
        // midnight.
        EXPECT_EQ(DateTime::Now().Hour(), 23);
        host.PauseFor(3600);
        // 3600 seconds of pause plus the 0.5 already stepped make 3600.5 seconds, or
        // 36,005,000,000 ticks.
        EXPECT_EQ(DateTime::UtcNow().Ticks(), o.startUtcTicks + 36005LL * 1'000'000LL);
        EXPECT_NEAR(Time::realtimeSinceStartupAsDouble(), 3600.5, 1e-6) << "real time runs while paused";
        EXPECT_NEAR(Time::timeAsDouble(), 0.5, 1e-9) << "game time does not";
    }
    // The host gives the system clock back.
    int64_t diff = DateTime::UtcNow().Ticks() - Clock::SystemUtcNowTicks();
    // Allows ten minutes either way, while a clock still held at the injected 2024 date would be
    // much farther off.
    EXPECT_LT(diff < 0 ? -diff : diff, 600LL * 10'000'000LL);
}

TEST_F(HeadlessHostTest, PauseResumeFocusAndQuit)
{
    HeadlessHost host;
    auto* p = GameObject::Create("probe")->AddComponent<Probe>();
    host.Step();
    host.Pause();
    EXPECT_TRUE(Application::isPaused());
    EXPECT_FALSE(Application::isFocused());
    int before = p->frames;
    host.Step(3);
    EXPECT_EQ(p->frames, before) << "no frames while paused";
    host.Resume();
    host.SetFocus(false);
    // Pause takes focus away before it reports the pause, and Resume undoes this in reverse. The
    // last blur comes from SetFocus alone.
    EXPECT_EQ(p->log, (std::vector<std::string>{"blur", "pause", "resume", "focus", "blur"}));
    p->log.clear();
    Application::Quit();
    EXPECT_FALSE(host.Step());
    EXPECT_FALSE(host.Step());
    EXPECT_EQ(p->log, (std::vector<std::string>{"quit"})) << "quit delivered once";
}

TEST_F(HeadlessHostTest, BackKeyTextAndPointerInput)
{
    HeadlessHost host;
    auto* p = GameObject::Create("probe")->AddComponent<Probe>();
    host.Step();
    host.PressBack();
    host.Step();
    host.Step();
    // An extra frame, to show that neither the press nor the release is repeated.
    host.Step();
    EXPECT_EQ(p->log, (std::vector<std::string>{"back down", "back up"})) << "one press, one release";
    p->log.clear();
    // Tap and TypeText only queue their input; the down event and the text arrive together in the
    // next Step, and the release comes later.
    host.Tap({100, 200});
    host.TypeText("abc");
    host.Step();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary) << "held between frames";
    host.Step();
    host.Step();
    EXPECT_EQ(p->log, (std::vector<std::string>{"pointer down 100,200", "text abc", "pointer up 100,200"}));
    EXPECT_EQ(Input::touchCount(), 0);
    p->log.clear();
    host.Drag({0, 0}, {40, 0}, 2);
    // No Step is needed here: Drag runs its own frames and splits 40 units into two moves of 20.
    EXPECT_EQ(p->log,
              (std::vector<std::string>{"pointer down 0,0", "pointer move 20,0", "pointer move 40,0", "pointer up 40,0"}));
    host.SetTilt({0.5f, 0, -1});
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.5f);
}

}  // namespace
