// The desktop game in a real window: lumo on SDL's X11 driver under its own Xvfb, played through
// the X server with XTest the way a mouse does. It walks the first start (the guide's battle
// button, the training battle won by pressing and dragging the aim onto the targets, the
// tutorial's OK buttons, the result window, the guided buy and merge back in the hall), takes a
// picture of the window from the X server, resizes the window mid-battle and in the hall (each
// size laid out again, a button then tapped where the trace says), quits with the terminal's
// signal and reads the save; a second run loses its X server under the game, which saves and
// ends; a third has its window destroyed by another X client, and ends as a quit; a fourth starts
// the game again on the folder in use, whose box says so in the player's language and, closed with
// its button, ends that start. Positions come from the game's own --trace-ui lines, in window coordinates from the
// top-left as the X server counts them: nothing here depends on the window's size.
//
// Nothing here waits a fixed time: every wait is for something the trace or the X server shows.
// A step of the script (a tap taking, a wave of the battle, a window opening or closing) has a
// number of the game's own frames to show itself, which a loaded machine or the sanitizer build
// does not shorten (the game then draws fewer frames a second, each with more game time in it);
// the clock only ends a run whose game or X server stopped answering (a minute without a frame).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "data/player/PlayerSimpleData.h"
#include "engine/platform/FolderLock.h"
#include "e2e_Shell.h"
#include "e2e_XWindow.h"
#include "tests/support/BuildPaths.h"

#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using namespace e2etest;

/// Snapshots of the game the script may act on while a step of its own (aiming at a wave's
/// targets) shows nothing new: the game prints one every third frame, so on a quiet machine, where
/// the script takes each, as many as kStepFrames frames. The window's frames follow the wall
/// clock, not the script: under load the script, waiting on the X server and the pipe, acts on
/// fewer of them, and a bound in frames alone would count the machine's load against the game.
constexpr unsigned long long kStepSnapshots = kStepFrames / 3;

/// A mapped top-level window other than `except`, or 0.
Window FindOtherWindow(Display* display, Window except)
{
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a{};
        if (children[i] != except && XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
            a.width > 1 && a.height > 1)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

class DesktopWindow : public GameWindowTest<> {
protected:
    void SetUp() override
    {
        // A folder per test: first-start, lost-display, window-destroyed, folder-in-use.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const char* folder = test.find("LostDisplay") != std::string::npos       ? "lost-display"
                             : test.find("WindowDestroyed") != std::string::npos ? "window-destroyed"
                             : test.find("BoxIsDestroyed") != std::string::npos  ? "box-destroyed"
                             : test.find("ResizedAgain") != std::string::npos    ? "resized-battle"
                             : test.find("FolderInUse") != std::string::npos     ? "folder-in-use"
                                                                                 : "first-start";
        mRoot = buildpaths::Build(E2E_DESKTOP_OUT) / folder;
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "data");
    }

    /// Press on one point, drag to another in small steps a few frames apart, release.
    void Drag(TraceReader& trace, Mouse& mouse, std::pair<float, float> from, std::pair<float, float> to)
    {
        mouse.MoveTo(from.first, from.second);
        trace.WaitFrames(4);
        mouse.Button(true);
        trace.WaitFrames(9);
        const int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            mouse.MoveTo(from.first + (to.first - from.first) * t, from.second + (to.second - from.second) * t);
            trace.WaitFrames(3);
        }
        trace.WaitFrames(9);
        mouse.Button(false);
        trace.WaitFrames(30);
    }

    /// A key pressed and released on the keyboard, some frames apart, as a player presses it.
    void PressKey(TraceReader& trace, KeySym key)
    {
        // No window manager gives the window the keyboard: the focus is set as one sets it on a click.
        XSetInputFocus(mDisplay, mWindow, RevertToParent, CurrentTime);
        XSync(mDisplay, False);
        trace.WaitFrames(4);
        const KeyCode code = XKeysymToKeycode(mDisplay, key);
        XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
        XSync(mDisplay, False);
        trace.WaitFrames(4);
        XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
        XSync(mDisplay, False);
        trace.WaitFrames(6);
    }

    /// One line of the script's progress in steps.log (read it when a step fails).
    void Note(const Snapshot& s, const std::string& what)
    {
        if (!mSteps.is_open()) {
            mSteps.open(mRoot / "steps.log");
            mStarted = Clock::now();
        }
        mSteps << std::chrono::duration<double>(Clock::now() - mStarted).count() << " s, frame " << s.frame << ": " << what
               << std::endl;
    }

    /// Resizes the game's window the way a window manager does (kept at the screen's top-left
    /// so that every point stays on the screen), then waits until the game draws at the new size.
    void Resize(TraceReader& trace, Mouse& mouse, Window window, int width, int height, const char* picture = nullptr)
    {
        if (mouse.down()) mouse.Button(false);
        XMoveResizeWindow(mDisplay, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(mDisplay, False);
        const bool followed = trace.WaitFor([&](const Snapshot& s) { return s.width == width && s.height == height; });
        ASSERT_TRUE(trace.Pump()) << "the game stopped after a resize to " << width << " x " << height << "; see " << mRoot;
        ASSERT_TRUE(followed) << "the game did not follow the window's new size " << width << " x " << height << "; see "
                              << mRoot;
        Note(*trace.latest(), "drawn at " + std::to_string(width) + " x " + std::to_string(height));
        // A few frames drawn at that size.
        ASSERT_TRUE(trace.WaitFrames(9)) << "the game stopped at " << width << " x " << height << "; see " << mRoot;
        ASSERT_TRUE(mouse.Locate());
        ASSERT_EQ(mouse.width(), width);
        ASSERT_EQ(mouse.height(), height);
        if (picture) {
            ASSERT_TRUE(trace.WaitFrames(30)) << "the game stopped at " << width << " x " << height << "; see " << mRoot;
            const fs::path file =
                mRoot / (std::string(picture) + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
            Blackness black;
            EXPECT_GT(SaveWindow(mDisplay, window, file, nullptr, &black), 16u) << "the window's picture is blank: " << file;
            // Drawn whole at the new size: no part left as the X server filled it.
            EXPECT_LT(black.worstCell, 0.9)
                << "the window is not drawn whole at " << width << " x " << height << ": " << black.worstCell * 100
                << "% of the grid cell " << black.cellX << ", " << black.cellY << " (of 8 x 8) is black in " << file;
        }
    }

    /// A second start of the game on the first one's folder, its output in log; headless, with
    /// the display and no video driver named, as a script on a desktop starts it.
    void StartSecond(Child& second, const fs::path& log, bool headless)
    {
        const pid_t test = ::getpid();
        second.pid = ::fork();
        if (second.pid == 0) {
            e2etest::EndWithTheTest(test);
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            ::setenv("DISPLAY", mDisplayName.c_str(), 1);
            if (headless) ::unsetenv("SDL_VIDEODRIVER");
            else ::setenv("SDL_VIDEODRIVER", "x11", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            const std::string data = (mRoot / "data").string();
            const std::string game = buildpaths::GameBinary().string();
            if (headless)
                ::execl(game.c_str(), game.c_str(), "--headless", "--data", data.c_str(), static_cast<char*>(nullptr));
            else ::execl(game.c_str(), game.c_str(), "--data", data.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }

    /// A second start on the first one's folder in a window, as a player starts it; its box, once
    /// it is on the X server (0 when none comes).
    Window StartSecondInAWindow(Child& second, const fs::path& log)
    {
        StartSecond(second, log, false);
        Window box = 0;
        for (const auto end = Clock::now() + kHung; !box && Clock::now() < end;) {
            box = FindOtherWindow(mDisplay, mWindow);
            if (!box) std::this_thread::sleep_for(50ms);
        }
        return box;
    }

    /// Takes pictures of the box into file until it is drawn: its paper over half of it (paper, the
    /// commonest colour's share) and, when shades is not 0, more colours than that (its text drawn
    /// smoothed). The colours of the last picture; a minute at most.
    size_t WaitUntilDrawn(Window box, const fs::path& file, double& paper, size_t shades = 0)
    {
        size_t colours = 0;
        paper = 0;
        for (const auto end = Clock::now() + kHung;
             (paper < 0.5 || (shades > 0 && colours <= shades)) && Clock::now() < end;) {
            std::this_thread::sleep_for(100ms);
            colours = SaveWindow(mDisplay, box, file, &paper);
        }
        return colours;
    }

    /// Taps the guide's first step (its battle button) and waits until the battle is on and the
    /// guide has moved on, so that the record has changed since the save at the hall's entry; the
    /// guide's step then (a fatal failure when it did not get there).
    int TakeGuideStep(TraceReader& trace, Mouse& mouse)
    {
        const unsigned long long end = trace.latest()->frame + kStepFrames;
        int guideBefore = -1;
        for (bool tapped = false;;) {
            if (trace.latest()->frame >= end) {
                ADD_FAILURE() << "the guide's battle button did not lead to the battle; see " << mRoot;
                return -1;
            }
            if (!trace.WaitNewer(trace.latest()->frame)) {
                ADD_FAILURE() << "the game stopped; see " << mRoot;
                return -1;
            }
            const Snapshot s = *trace.latest();
            if (s.battle) break;
            if (tapped) continue;
            for (const auto& [path, at] : s.at) {
                if (path.rfind("Guide/TargetBox/", 0) == 0) {
                    guideBefore = s.guide;
                    mouse.Locate();
                    Tap(trace, mouse, at);
                    tapped = true;
                    break;
                }
            }
        }
        if (!trace.WaitFor([guideBefore](const Snapshot& s) { return s.guide > guideBefore; }) || !trace.WaitFrames(30)) {
            ADD_FAILURE() << "the guide did not move on; see " << mRoot;
            return -1;
        }
        return trace.latest()->guide;
    }

    /// Starts the game, puts mMouse on its window and takes the guide's first step
    /// (TakeGuideStep); guideNow gets the guide's step then.
    void StartAndTakeGuideStep(int& guideNow)
    {
        StartGame();
        if (HasFatalFailure()) return;
        mMouse = std::make_unique<Mouse>(mDisplay, mWindow);
        ASSERT_TRUE(mMouse->Locate());
        guideNow = TakeGuideStep(*mTrace, *mMouse);
    }

    /// Another client of the X server destroys the game's window (as `xdotool windowclose` does),
    /// the display itself staying; the game ends as a quit, with its save, and frees its folder.
    /// minimised: the window is taken off the screen first (unmapped, as a window manager
    /// minimises it), and destroyed once the game has saved for its pause.
    void DestroyTheWindow(bool minimised)
    {
        int guideNow = -1;
        StartAndTakeGuideStep(guideNow);
        if (HasFatalFailure()) return;
        TraceReader& trace = *mTrace;
        const fs::path save = mRoot / "data" / "player.data";

        if (minimised) {
            const auto hidden = fs::file_time_type::clock::now();
            XUnmapWindow(mDisplay, mWindow);
            XSync(mDisplay, False);
            bool saved = false;
            for (const auto end = Clock::now() + kHung; !saved && Clock::now() < end;) {
                std::this_thread::sleep_for(50ms);
                trace.Pump();
                saved = fs::exists(save) && fs::last_write_time(save) > hidden;
            }
            ASSERT_TRUE(saved) << "the game did not save for its pause when its window was minimised; see " << mRoot;
        }
        const auto destroyed = fs::file_time_type::clock::now();
        XDestroyWindow(mDisplay, mWindow);
        XSync(mDisplay, False);
        const int status = mGame.Wait(kHung);
        EXPECT_NE(status, -2) << "the game still runs without its window; see " << mRoot;
        EXPECT_EQ(status, 0) << "the game did not end as a quit; see " << mRoot;

        // The quit's save, written after the window went, and the data folder free for the next start.
        ASSERT_TRUE(fs::exists(save));
        EXPECT_GT(fs::last_write_time(save), destroyed) << "no save after the window went";
        const PlayerSimpleData* saved = ReadSave();
        ASSERT_NE(saved, nullptr) << "no readable player.data in " << mRoot / "data";
        EXPECT_EQ(saved->GuideStep, guideNow);
        engine::FolderLock lock;
        EXPECT_EQ(lock.Take((mRoot / "data").string()), engine::FolderLock::Result::Taken) << "the folder is still held";
    }

    std::unique_ptr<Mouse> mMouse;  ///< on the game's window, once StartAndTakeGuideStep has started it
    std::ofstream mSteps;
    Clock::time_point mStarted;
};

/// What a step of the script changes: the windows, their buttons, the battle and its waves (an
/// aim shows while targets stand), the stage and the guide's step; not points, which animate.
std::string StateOf(const Snapshot& s)
{
    std::string state = "stage " + std::to_string(s.stage) + " guide " + std::to_string(s.guide) +
                        (s.battle ? " battle" : " hall") + (s.aim ? " aim" : "") + " |";
    for (const auto& w : s.windows) state += " " + w;
    state += " |";
    for (const auto& [path, at] : s.at) state += " " + path;
    return state;
}

TEST_F(DesktopWindow, TheFirstStartIsPlayedWithTheMouseThroughTheXServer)
{
    // A screen wide enough for a landscape window too.
    StartGame("1040x1280x24");
    if (HasFatalFailure()) return;
    TraceReader& trace = *mTrace;
    const Window window = mWindow;
    Mouse mouse(mDisplay, window);
    ASSERT_TRUE(mouse.Locate());
    // The window fits 85% of the 1280-pixel screen, at the game's proportions rounded so that it is
    // never taller than them (a taller screen is laid out as a notched phone's, the top bar lower).
    EXPECT_EQ(mouse.height(), 1088);
    EXPECT_EQ(mouse.width(), 581);

    // Plays until the guide has led through its merge, with the training won and the hall back.
    // Each change of what the trace shows is a step; a step's frames without one fail.
    bool aimed = false, okTapped = false, resultLeft = false, bought = false, merged = false, unlockClosed = false;
    bool resizedInBattle = false;
    const int startWidth = mouse.width(), startHeight = mouse.height();
    unsigned long long seen = 0, changed = 0, actedOn = 0, onTargetSince = 0;
    constexpr unsigned long long kRepressFrames = 120;
    std::string state;
    for (;;) {
        ASSERT_TRUE(trace.WaitNewer(seen)) << "the game stopped; see " << mRoot;
        const Snapshot s = *trace.latest();
        seen = s.frame;
        if (StateOf(s) != state) {
            state = StateOf(s);
            changed = s.frame;
            actedOn = 0;
            Note(s, state);
        }
        // Stood still: as many frames as a step may take, and the script acted on as many of
        // them as it would on a quiet machine.
        ++actedOn;
        ASSERT_FALSE(s.frame > changed + kStepFrames && actedOn > kStepSnapshots)
            << "the first start stood still for " << s.frame - changed << " frames (" << actedOn
            << " snapshots acted on) at: " << state << "; the finger " << (mouse.down() ? "down" : "up") << " at "
            << mouse.x() << ", " << mouse.y() << ", the aim's move "
            << (s.aim ? std::to_string(s.aim->first) + ", " + std::to_string(s.aim->second) : std::string("none"))
            << "; see " << mRoot;
        mouse.Locate();
        auto has = [&s](const std::string& path) { return s.at.count(path) > 0; };
        if (s.battle) {
            if (has("Battle/Teach/OkBtn")) {
                if (mouse.down()) mouse.Button(false);
                Note(s, "tap Battle/Teach/OkBtn");
                Tap(trace, mouse, s.at.at("Battle/Teach/OkBtn"));
                okTapped = true;
                continue;
            }
            if (!s.aim) continue;  // between waves: the finger stays where it is
            if (!resizedInBattle) {
                // Mid-battle the window goes square and back; the battle goes on at each size.
                resizedInBattle = true;
                Resize(trace, mouse, window, 700, 700, "battle");
                if (HasFatalFailure()) return;
                Resize(trace, mouse, window, startWidth, startHeight);
                if (HasFatalFailure()) return;
                seen = trace.latest()->frame;
                continue;
            }
            if (!mouse.down()) {
                mouse.MoveTo(s.windowWidth * 0.5f, s.windowHeight * 0.5f);
                trace.WaitFrames(2);
                mouse.Button(true);
                continue;
            }
            // A thumb-sized step towards the target; off the glass, lift and start again mid-screen.
            float dx = s.aim->first, dy = s.aim->second;
            const float length = std::hypot(dx, dy), most = 40.0f;
            if (length < 1.0f) {
                // On the target and no shot for a while (the press began on a window closing under
                // it): lift and press again, as a player would.
                if (onTargetSince == 0) onTargetSince = s.frame;
                if (s.frame > onTargetSince + kRepressFrames) {
                    mouse.Button(false);
                    onTargetSince = 0;
                }
                continue;
            }
            onTargetSince = 0;
            if (length > most) {
                dx *= most / length;
                dy *= most / length;
            }
            const float nx = mouse.x() + dx, ny = mouse.y() + dy;
            if (nx < 0 || ny < 0 || nx > s.windowWidth || ny > s.windowHeight) {
                mouse.Button(false);
                continue;
            }
            mouse.MoveTo(nx, ny);
            aimed = true;
            // The move is taken in the next frames: wait for a snapshot after them.
            trace.WaitNewer(s.frame + 3);
            seen = trace.latest()->frame;
            continue;
        }
        if (mouse.down()) mouse.Button(false);
        if (has("BattleSuccess/Panel/CloseBtn")) {
            Note(s, "tap BattleSuccess/Panel/CloseBtn");
            Tap(trace, mouse, s.at.at("BattleSuccess/Panel/CloseBtn"));
            resultLeft = true;
            continue;
        }
        ASSERT_FALSE(has("BattleLevelFailed/Panel/BackButton")) << "the training battle was lost";
        // The merge's new gun: its reward is let go.
        if (has("GunUnlock/Panel/SingleBtn")) {
            Note(s, "tap GunUnlock/Panel/SingleBtn");
            Tap(trace, mouse, s.at.at("GunUnlock/Panel/SingleBtn"));
            unlockClosed = true;
            continue;
        }
        if (has("Guide/TargetBox/Bag1") && has("Guide/TargetBox/Bag0")) {
            Note(s, "drag Guide/TargetBox/Bag1 to Bag0");
            Drag(trace, mouse, s.at.at("Guide/TargetBox/Bag1"), s.at.at("Guide/TargetBox/Bag0"));
            merged = true;
            continue;
        }
        bool tapped = false;
        for (const auto& [path, at] : s.at) {
            if (path.rfind("Guide/TargetBox/", 0) == 0) {
                Note(s, "tap " + path);
                Tap(trace, mouse, at);
                bought = bought || path == "Guide/TargetBox/CallButton";
                tapped = true;
                break;
            }
        }
        if (tapped) continue;
        // Back in the hall: nothing over it but its own bars.
        const bool hallOnly = std::all_of(s.windows.begin(), s.windows.end(), [](const std::string& w) {
            return w == "HallWin" || w == "HallSideWin" || w == "TopPlayerInfoWin" || w == "ToastWin";
        });
        if (merged && s.guide >= 4 && s.stage >= 2 && s.windows.count("HallWin") && hallOnly && has("Hall/BattleButton")) {
            break;
        }
    }
    EXPECT_TRUE(resizedInBattle);
    EXPECT_TRUE(aimed);
    EXPECT_TRUE(okTapped) << "the training's tutorial showed no OK button";
    EXPECT_TRUE(resultLeft);
    EXPECT_TRUE(bought);
    EXPECT_TRUE(unlockClosed) << "the merge's new gun was not shown";

    // The hall as the X server shows it, a second's frames after it settled.
    ASSERT_TRUE(trace.WaitFrames(60)) << "the game stopped; see " << mRoot;
    const fs::path picture = mRoot / "hall-after-first-start.png";
    EXPECT_GT(SaveWindow(mDisplay, window, picture), 16u) << "the window's picture is blank: " << picture;

    // The hall through resizes smaller and larger, each laid out as a phone of that shape; then a
    // tap at the point the trace gives lands on its button.
    const std::pair<int, int> sizes[] = {{700, 700},  {520, 900},  {360, 640},
                                         {480, 1000}, {720, 1280}, {startWidth, startHeight}};
    for (const auto& [w, h] : sizes) {
        Resize(trace, mouse, window, w, h, "hall");
        if (HasFatalFailure()) return;
    }
    // At 520 x 900 the shop's button opens the shop, whose close button (every button of every
    // open window is in the trace) closes it; back at the first size the battle button starts a
    // battle.
    Resize(trace, mouse, window, 520, 900);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(trace.latest()->at.count("Hall/ShopButton")) << "no shop button in the trace";
    Tap(trace, mouse, trace.latest()->at.at("Hall/ShopButton"));
    std::string close;
    ASSERT_TRUE(trace.WaitFor([&close](const Snapshot& s) {
        for (const auto& [path, at] : s.at) {
            if (s.windows.count("ShopWin") && path.rfind("Shop/", 0) == 0 && path.find("Close") != std::string::npos) {
                close = path;
            }
        }
        return !close.empty();
    })) << "the tap at the shop button's point did not open the shop with its close button";
    // The shop standing open (its frames not drawn again) is drawn whole at a new size too.
    ASSERT_TRUE(SettledPoint(trace, close)) << close << " never stood still; see " << mRoot;
    Resize(trace, mouse, window, 700, 700, "shop");
    if (HasFatalFailure()) return;
    Resize(trace, mouse, window, 520, 900);
    if (HasFatalFailure()) return;
    // The shop opens with a movement: the button is tapped where it comes to rest.
    const auto closeAt = SettledPoint(trace, close);
    ASSERT_TRUE(closeAt) << close << " never stood still; see " << mRoot;
    Note(*trace.latest(), "tap " + close);
    Tap(trace, mouse, *closeAt);
    EXPECT_TRUE(trace.WaitFor([](const Snapshot& s) { return !s.windows.count("ShopWin"); }))
        << "the tap at " << close << " did not close the shop";

    Resize(trace, mouse, window, startWidth, startHeight);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(trace.latest()->at.count("Hall/BattleButton")) << "no battle button in the hall";
    Tap(trace, mouse, trace.latest()->at.at("Hall/BattleButton"));
    EXPECT_TRUE(trace.WaitFor([](const Snapshot& s) { return s.battle; }))
        << "the tap at the battle button's point did not start the battle";

    // Back pauses this battle (the training was its tutorial, which Back leaves alone); the pause
    // window then stands still, its frames not drawn again, and each new size is drawn whole.
    ASSERT_TRUE(trace.WaitFor([](const Snapshot& s) { return s.battle && s.aim; }))
        << "the battle showed no aim; see " << mRoot;
    bool paused = false;
    for (int press = 0; press < 3 && !paused; ++press) {
        Note(*trace.latest(), "press Escape");
        PressKey(trace, XK_Escape);
        paused = trace.WaitFor([](const Snapshot& s) { return s.windows.count("PauseWin") > 0; });
    }
    ASSERT_TRUE(paused) << "Escape did not pause the battle, at: " << StateOf(*trace.latest()) << "; see " << mRoot;
    Note(*trace.latest(), "paused");
    ASSERT_TRUE(trace.WaitFrames(60)) << "the game stopped; see " << mRoot;
    const std::pair<int, int> pausedSizes[] = {{1000, 700}, {480, 1000}, {startWidth, startHeight}};
    for (const auto& [w, h] : pausedSizes) {
        Resize(trace, mouse, window, w, h, "paused");
        if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(trace.latest()->windows.count("PauseWin")) << "the battle did not stay paused; see " << mRoot;

    // The terminal's signal is the player's quit: the game saves and ends well.
    EXPECT_EQ(mGame.Stop(kHung), 0) << "see " << mRoot;
    std::ifstream errors(mRoot / "game-stderr.log");
    for (std::string line; std::getline(errors, line);) {
        EXPECT_EQ(line.find("runtime error:"), std::string::npos) << line;
        EXPECT_EQ(line.find("Sanitizer"), std::string::npos) << line;
        EXPECT_EQ(line.find("X Error"), std::string::npos) << line;
        EXPECT_EQ(line.find("refused a request"), std::string::npos) << line;
    }

    const PlayerSimpleData* saved = ReadSave();
    ASSERT_NE(saved, nullptr) << "no readable player.data in " << mRoot / "data";
    EXPECT_EQ(saved->Stage, 2u);
    EXPECT_EQ(saved->GuideStep, 4);
}

TEST_F(DesktopWindow, ASecondStartOnAFolderInUseEndsWithItsStatusWhenItsBoxIsDestroyedOrNotShown)
{
    StartGame();
    if (HasFatalFailure()) return;
    TraceReader& trace = *mTrace;

    // Headless, a start shows no box even where a display is at hand: it says so and ends.
    {
        Child second;
        StartSecond(second, mRoot / "second-headless.log", true);
        EXPECT_EQ(second.Wait(kHung), 3) << "the headless second start did not end with its status; see " << mRoot
                                         << "; it said:\n"
                                         << ReadBytes(mRoot / "second-headless.log");
        EXPECT_EQ(FindOtherWindow(mDisplay, mWindow), 0u) << "the headless second start left a window on the X server";
    }
    // In a window, its box destroyed by another program (as `xdotool windowclose` does) ends the
    // start as a closed box does.
    {
        Child second;
        const Window box = StartSecondInAWindow(second, mRoot / "second.log");
        ASSERT_NE(box, 0u) << "no message box on the X server; see " << mRoot;
        // Drawn first: destroyed while the box waits for its click.
        double paper = 0;
        WaitUntilDrawn(box, mRoot / "folder-in-use-box.png", paper);
        XDestroyWindow(mDisplay, box);
        XSync(mDisplay, False);
        const int status = second.Wait(kHung);
        const std::string said = ReadBytes(mRoot / "second.log");
        EXPECT_EQ(status, 3) << "the second start did not end with its status once its box was destroyed; it said:\n"
                             << said;
        EXPECT_EQ(said.find("X Error"), std::string::npos) << said;
    }
    // The first game plays on.
    ASSERT_TRUE(trace.WaitFrames(10)) << "the first game stopped; see " << mRoot;
}

TEST_F(DesktopWindow, ABattleResizedAgainAndAgainPlaysOn)
{
    int guideNow = -1;
    StartAndTakeGuideStep(guideNow);
    if (HasFatalFailure()) return;
    TraceReader& trace = *mTrace;
    Mouse& mouse = *mMouse;
    const int startWidth = mouse.width(), startHeight = mouse.height();
    // Square and back, as the first start does once, many times over while the targets stand,
    // the finger held on the glass in between as a player's is.
    const int rounds = std::getenv("E2E_RESIZE_ROUNDS") ? std::atoi(std::getenv("E2E_RESIZE_ROUNDS")) : 12;
    for (int round = 0; round < rounds; ++round) {
        Resize(trace, mouse, mWindow, 700, 700);
        if (HasFatalFailure()) return;
        mouse.MoveTo(350.0f, 350.0f);
        mouse.Button(true);
        ASSERT_TRUE(trace.WaitFrames(3)) << "the game stopped at 700 x 700 in round " << round << "; see " << mRoot;
        Resize(trace, mouse, mWindow, startWidth, startHeight);
        if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(trace.latest()->battle) << "the battle ended under the resizes; see " << mRoot;
    EXPECT_EQ(mGame.Stop(kHung), 0) << "see " << mRoot;
    std::ifstream errors(mRoot / "game-stderr.log");
    for (std::string line; std::getline(errors, line);) {
        EXPECT_EQ(line.find("Sanitizer"), std::string::npos) << line;
        EXPECT_EQ(line.find("runtime error:"), std::string::npos) << line;
        EXPECT_EQ(line.find("X Error"), std::string::npos) << line;
        EXPECT_EQ(line.find("free()"), std::string::npos) << line;
        EXPECT_EQ(line.find("Invalid "), std::string::npos) << line;  // valgrind's reads and writes
    }
}

TEST_F(DesktopWindow, ALostDisplayEndsTheGameAsAQuitWithItsSave)
{
    int guideNow = -1;
    StartAndTakeGuideStep(guideNow);
    if (HasFatalFailure()) return;

    // The X server goes away under the game (our own connection is closed first).
    XCloseDisplay(mDisplay);
    mDisplay = nullptr;
    const auto killed = fs::file_time_type::clock::now();
    mX.Stop();
    const int status = mGame.Wait(kHung);
    EXPECT_NE(status, -2) << "the game still runs without its display";
    EXPECT_EQ(status, 1) << "the game did not end by its own exit; see " << mRoot;
    const std::string errors = ReadBytes(mRoot / "game-stderr.log");
    EXPECT_NE(errors.find("the connection to the display was lost: the game saves and ends"), std::string::npos) << errors;

    // The quit's save, written after the display went.
    ASSERT_TRUE(fs::exists(mRoot / "data" / "player.data"));
    EXPECT_GT(fs::last_write_time(mRoot / "data" / "player.data"), killed) << "no save after the display was lost";
    const PlayerSimpleData* saved = ReadSave();
    ASSERT_NE(saved, nullptr) << "no readable player.data in " << mRoot / "data";
    EXPECT_EQ(saved->GuideStep, guideNow);
}

TEST_F(DesktopWindow, AWindowDestroyedByAnotherProgramEndsTheGameAsAQuitWithItsSave)
{
    DestroyTheWindow(false);
}

TEST_F(DesktopWindow, AWindowDestroyedWhileMinimisedEndsTheGameAsAQuitWithItsSave)
{
    DestroyTheWindow(true);
}

TEST_F(DesktopWindow, ASecondStartOnAFolderInUseSaysSoInABoxAndEnds)
{
    StartGame();
    if (HasFatalFailure()) return;
    TraceReader& trace = *mTrace;

    // A second start on the same folder, in a window as a player starts it.
    Child second;
    const Window box = StartSecondInAWindow(second, mRoot / "second.log");
    ASSERT_NE(box, 0u) << "no message box on the X server; see " << mRoot;
    {
        // Wholly on the screen (no text as long as a folder's path pushes it past the edges).
        XWindowAttributes a{}, screen{};
        ASSERT_TRUE(XGetWindowAttributes(mDisplay, box, &a));
        XGetWindowAttributes(mDisplay, DefaultRootWindow(mDisplay), &screen);
        int left = 0, top = 0;
        Window child;
        XTranslateCoordinates(mDisplay, box, DefaultRootWindow(mDisplay), 0, 0, &left, &top, &child);
        EXPECT_TRUE(left >= 0 && top >= 0 && left + a.width <= screen.width && top + a.height <= screen.height)
            << "the box at " << left << ", " << top << ", " << a.width << " x " << a.height << " on a screen of "
            << screen.width << " x " << screen.height;
    }
    // Drawn (its paper over most of it, no longer what was on the screen before), its text in the
    // game's own font, smoothed: many shades.
    double paper = 0;
    const size_t colours = WaitUntilDrawn(box, mRoot / "folder-in-use-box.png", paper, 16);
    EXPECT_GE(paper, 0.5) << "the box is not drawn: " << mRoot / "folder-in-use-box.png";
    EXPECT_GT(colours, 16u) << "the box's text is not drawn smoothed: " << mRoot / "folder-in-use-box.png";
    char* name = nullptr;
    ASSERT_TRUE(XFetchName(mDisplay, box, &name) && name) << "the box has no title";
    EXPECT_STREQ(name, "Lumo");
    XFree(name);

    // Its one button, centred on its lower edge, closes it; the start then ends with its status.
    Mouse mouse(mDisplay, box);
    ASSERT_TRUE(mouse.Locate());
    mouse.MoveTo(mouse.width() / 2.0f, mouse.height() - 38.0f);
    std::this_thread::sleep_for(200ms);
    mouse.Button(true);
    std::this_thread::sleep_for(100ms);
    mouse.Button(false);
    EXPECT_EQ(second.Wait(kHung), 3) << "the second start did not end with its status; see " << mRoot;
    const std::string said = ReadBytes(mRoot / "second.log");
    EXPECT_NE(said.find("the game is already running on the data folder " + (mRoot / "data").string()), std::string::npos)
        << said;
    // The first game plays on.
    ASSERT_TRUE(trace.WaitFrames(10)) << "the first game stopped; see " << mRoot;
}

}  // namespace
