// The SDL window host on the offscreen video driver: input mapping, life-cycle events, stand-ins.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <atomic>
#include <cmath>

#include "RenderFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/desktop/DesktopHost.h"

using namespace rendertest;

namespace {
/// Records what the game would see each frame.
class Probe : public Behaviour {
public:
    static constexpr uint32_t kHooks = Hook::Update;
    int updates = 0;
    // Once true it stays true: the test reads it two Steps after the key press, when GetKeyDown no
    // longer reports it.
    bool backDown = false;
    std::string typed;
    std::vector<PointerEvent> pointers;
    glm::vec3 maxAccel{0.0f};
    std::vector<std::string> life;
    void Update() override
    {
        ++updates;
        backDown |= Input::GetKeyDown(KeyCode::Escape);
        typed += Input::inputString();
        for (const auto& p : Input::pointerEvents()) pointers.push_back(p);
        // Keeps the strongest reading of the run, so a test need not know in which frame a shake
        // peaks.
        if (glm::length(Input::acceleration()) > glm::length(maxAccel)) maxAccel = Input::acceleration();
    }
    void OnApplicationPause(bool p) override { life.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { life.push_back(f ? "focus" : "blur"); }
    void OnApplicationQuit() override { life.push_back("quit"); }
};

void PushWindowEvent(SDL_Window* w, Uint8 what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(w);
    e.window.event = what;
    // SDL copies the event into its queue, so the local may go out of scope at once.
    SDL_PushEvent(&e);
}

void PushKey(SDL_Keycode k, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    // Only the keycode is filled in and the scancode stays 0, so the key has to be recognised by
    // its symbol.
    e.key.keysym.sym = k;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

void PushMouse(Uint32 type, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the member written must match the type. Any type but motion is
    // filled in as the left button; its state field stays 0 for press and release alike, and only
    // the type tells them apart.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// A render world with a window host on top. When no window can be made, host and probe stay null
// and error holds the reason, so each test checks host before it touches the probe.
struct HostWorld : RenderWorld {
    std::unique_ptr<DesktopHost> host;
    Probe* probe = nullptr;
    std::string error;
    HostWorld()
    {
        Reflect<Probe>("RenderHostProbe").Base<Behaviour>();
        DesktopOptions o;
        o.windowHeight = 600;
        o.vsync = false;
        o.frameCap = 0;
        host = DesktopHost::Create(o, error);
        if (host) probe = GameObject::Create("Probe")->AddComponent<Probe>();
    }
    // Runs before the base's destructor, so the host goes while the RenderWorld still stands. Does
    // nothing if the test has already reset it.
    ~HostWorld() { host.reset(); }
};
}  // namespace

TEST(RenderDesktopHost, PortraitWindowMouseKeysAndText)
{
    HostWorld w;
    if (!w.host) GTEST_SKIP() << "no SDL window: " << w.error;
    // The window keeps the 640 x 1200 design's shape.
    EXPECT_EQ(Screen::height(), 600);
    // Only the height was asked for; the width follows from the design: 600 * 640 / 1200 = 320.
    EXPECT_EQ(Screen::width(), 320);
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);

    PushKey(SDLK_ESCAPE, true);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    // Seven bytes in UTF-8, three for each Chinese character and one for the letter, so a host
    // that handled text byte by byte would fail here.
    SDL_strlcpy(t.text.text, "名字a", sizeof t.text.text);
    SDL_PushEvent(&t);
    PushMouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    PushMouse(SDL_MOUSEMOTION, 110, 60);
    PushMouse(SDL_MOUSEBUTTONUP, 110, 60);
    ASSERT_TRUE(w.host->Step());
    // The release waits for a second Step, so the first frame sees the key go down and GetKey can
    // be checked as false at the end.
    PushKey(SDLK_ESCAPE, false);
    ASSERT_TRUE(w.host->Step());

    EXPECT_TRUE(w.probe->backDown);
    EXPECT_EQ(w.probe->typed, "名字a");
    // Must stop the test on a mismatch, as the lines below index the three events.
    ASSERT_EQ(w.probe->pointers.size(), 3u);
    EXPECT_EQ(w.probe->pointers[0].kind, PointerEvent::Kind::Down);
    EXPECT_EQ(w.probe->pointers[2].kind, PointerEvent::Kind::Up);
    // SDL counts rows from the top, the game from the bottom.
    EXPECT_FLOAT_EQ(w.probe->pointers[0].position.x, 100);
    EXPECT_FLOAT_EQ(w.probe->pointers[0].position.y, 600 - 50);
    EXPECT_FLOAT_EQ(w.probe->pointers[1].position.y, 600 - 60);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST(RenderDesktopHost, FocusMinimiseAndCloseReachTheGame)
{
    HostWorld w;
    if (!w.host) GTEST_SKIP() << "no SDL window: " << w.error;
    ASSERT_TRUE(w.host->Step());
    PushWindowEvent(w.host->window(), SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(w.host->window(), SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(w.host->Step());
    // Counted after the Step that takes in the minimise event, so it does not matter whether that
    // Step still ran a frame.
    int updates = w.probe->updates;
    ASSERT_TRUE(w.host->Step());  // minimised: no frame runs
    EXPECT_EQ(w.probe->updates, updates);
    PushWindowEvent(w.host->window(), SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(w.host->window(), SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(w.host->Step());
    ASSERT_TRUE(w.host->Step());
    EXPECT_GT(w.probe->updates, updates);

    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    EXPECT_FALSE(w.host->Step());
    EXPECT_FALSE(w.host->Step());  // stays ended
    // The whole list is compared, so order counts and a repeated call fails too: "quit" comes once
    // although Step was called again after the end.
    std::vector<std::string> expected{"blur", "pause", "resume", "focus", "quit"};
    EXPECT_EQ(w.probe->life, expected);
}

TEST(RenderDesktopHost, ShakeKeyAndVibrationStandIns)
{
    HostWorld w;
    if (!w.host) GTEST_SKIP() << "no SDL window: " << w.error;
    std::vector<std::string> lines;
    auto old = Debug::SetSink([&lines](LogLevel, std::string_view m, const Object*) { lines.emplace_back(m); });
    ASSERT_TRUE(w.host->Step());
    EXPECT_FLOAT_EQ(glm::length(Input::acceleration()), 1.0f);  // at rest: 1 g
    PushKey(SDLK_F8, true);
    ASSERT_TRUE(w.host->Step());
    PushKey(SDLK_F8, false);
    // Gives the shake three more frames to show; maxAccel holds the peak whichever frame has it.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.host->Step());
    EXPECT_GT(glm::length(w.probe->maxAccel), 2.0f);
    DesktopHost::Vibrate(25);
    ASSERT_TRUE(w.host->Step());
    // The sink refers to the local lines, so the previous one is put back before the list is
    // searched and goes out of scope.
    Debug::SetSink(old);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "vibrate 25 ms"), lines.end());
}

TEST(RenderDesktopHost, TheWindowPlaysItsSoundOnTheDevice)
{
    // SDL_AUDIODRIVER=dummy gives a device without a sound card; its thread pulls the mix.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    HostWorld w;
    if (!w.host) GTEST_SKIP() << "no SDL window: " << w.error;
    ASSERT_EQ(AudioSystem::backend(), AudioBackend::Device) << "the window host opened no sound device";
    // Atomic because the tap adds to it on the device's thread while the test loop reads it. It
    // counts mixed buffers that hold any sound, not frames: the tap returns at the first non-zero
    // sample.
    std::atomic<int> loudFrames{0};
    AudioSystem::SetOutputTap([&loudFrames](const float* out, int frames) {
        // Two interleaved channels, so a buffer holds frames * 2 floats.
        for (int i = 0; i < frames * 2; ++i) {
            if (out[i] != 0.0f) {
                loudFrames.fetch_add(1);
                return;
            }
        }
    });
    // One second of mono: as many samples as the output rate plays in a second.
    auto clip = AudioClip::Create("tone", AudioSystem::kOutputRate, 1, AudioSystem::kOutputRate);
    std::vector<float> tone(AudioSystem::kOutputRate);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.25f * std::sin(0.05f * static_cast<float>(i));
    ASSERT_TRUE(clip->SetData(tone));
    AudioSource* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->Play();
    // The device's own thread mixes when it is given the processor: only one that never mixes
    // misses a minute.
    for (const Uint64 end = SDL_GetTicks64() + 60000; loudFrames.load() == 0 && SDL_GetTicks64() < end;) {
        ASSERT_TRUE(w.host->Step());
        SDL_Delay(5);
    }
    // The tap refers to the local counter, so it is taken off before the test ends.
    AudioSystem::SetOutputTap(nullptr);
    EXPECT_GT(loudFrames.load(), 0) << "the device never mixed the playing source";
    // Reset by hand, not left to the destructor, so that the backend can be checked after the host
    // is gone.
    w.host.reset();
    EXPECT_EQ(AudioSystem::backend(), AudioBackend::Null) << "the device outlived its window";
}
