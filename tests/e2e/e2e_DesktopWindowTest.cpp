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
#include <nlohmann/json.hpp>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/Application.h"
#include "engine/platform/FolderLock.h"
#include "engine/render/backend/ImageFile.h"
#include "engine/settings/Settings.h"
#include "tests/support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

/// A minute without a frame of the game (or an answer of the X server) is a hung run.
constexpr auto kHung = 60s;
/// Frames a step of the script may take to show: the longest wait in a run on a quiet machine is
/// about 220 frames (between two waves of the training battle).
constexpr unsigned long long kStepFrames = 3000;
/// Snapshots of the game the script may act on while a step of its own (aiming at a wave's
/// targets) shows nothing new: the game prints one every third frame, so on a quiet machine, where
/// the script takes each, as many as kStepFrames frames. The window's frames follow the wall
/// clock, not the script: under load the script, waiting on the X server and the pipe, acts on
/// fewer of them, and a bound in frames alone would count the machine's load against the game.
constexpr unsigned long long kStepSnapshots = kStepFrames / 3;

/// A program started by the test, ended by it (its id only).
struct Child {
    pid_t pid = -1;
    int out = -1;  ///< its standard output, when read

    ~Child() { Stop(); }
    /// Waits for it to end by itself: its exit status, -1 when a signal ended it, -2 when it still
    /// runs after timeout.
    int Wait(std::chrono::milliseconds timeout)
    {
        if (pid <= 0) return -1;
        int status = 0;
        const auto end = Clock::now() + timeout;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > end) return -2;
            std::this_thread::sleep_for(20ms);
        }
        pid = -1;
        if (out >= 0) ::close(out);
        out = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    /// SIGTERM, then SIGKILL after grace; the exit status, or -1 when killed or not started.
    int Stop(std::chrono::milliseconds grace = kHung)
    {
        if (pid <= 0) return -1;
        ::kill(pid, SIGTERM);
        int status = 0;
        const auto end = Clock::now() + grace;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > end) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        pid = -1;
        if (out >= 0) ::close(out);
        out = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

/// How long an X server may take to say its display: only one that hangs misses it. Xvfb is ready
/// in a tenth of a second on a quiet machine, but one beside a loaded machine's tests took over a
/// minute (and then could not write the number to a test that had given up).
constexpr auto kXvfbHung = 10min;

/// Starts Xvfb on a display it picks itself (-displayfd), at a fixed screen size; the number, or -1
/// when it ended, or said nothing in kXvfbHung (it holds the pipe's other end until it writes).
int StartXvfb(Child& x, const fs::path& log, const char* screenSize)
{
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    x.pid = ::fork();
    if (x.pid == 0) {
        ::close(fds[0]);
        const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) {
            ::dup2(err, 1);
            ::dup2(err, 2);
        }
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screenSize, "-nolisten", "tcp", "-noreset",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto end = Clock::now() + kXvfbHung;
    while (Clock::now() < end && number.find('\n') == std::string::npos) {
        if (::poll(&p, 1, 200) <= 0) continue;
        char buf[32];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    return number.find('\n') == std::string::npos ? -1 : std::atoi(number.c_str());
}

/// One --trace-ui snapshot of the game.
struct Snapshot {
    unsigned long long frame = 0;
    int width = 0, height = 0;              ///< the game's screen in pixels
    int windowWidth = 0, windowHeight = 0;  ///< the window's size as the X server counts it
    unsigned stage = 0;
    int guide = -1;
    bool battle = false;
    std::set<std::string> windows;                      ///< open windows, by controller name
    std::map<std::string, std::pair<float, float>> at;  ///< buttons and guide targets, window coordinates
    std::optional<std::pair<float, float>> aim;         ///< the mouse move onto the aim's target
};

/// Reads the game's standard output without blocking and keeps the latest whole snapshot.
class TraceReader {
public:
    explicit TraceReader(int fd, fs::path log) : mFd(fd), mLog(std::move(log), std::ios::trunc)
    {
        ::fcntl(mFd, F_SETFL, ::fcntl(mFd, F_GETFL) | O_NONBLOCK);
    }

    /// Takes what has been printed; false once the game has closed its output.
    bool Pump()
    {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(mFd, buf, sizeof buf);
            if (n == 0) return false;
            if (n < 0) return errno == EAGAIN || errno == EINTR;
            mPending.append(buf, static_cast<size_t>(n));
            size_t eol;
            while ((eol = mPending.find('\n')) != std::string::npos) {
                Line(mPending.substr(0, eol));
                mPending.erase(0, eol + 1);
            }
        }
    }
    const std::optional<Snapshot>& latest() const { return mLatest; }

    /// Waits for a snapshot of a frame after `after` (false when the game has ended or hangs).
    bool WaitNewer(unsigned long long after, std::chrono::milliseconds timeout = kHung)
    {
        const auto end = Clock::now() + timeout;
        while (Clock::now() < end) {
            if (!Pump()) return false;
            if (mLatest && mLatest->frame > after) return true;
            pollfd p{mFd, POLLIN, 0};
            ::poll(&p, 1, 20);
        }
        return false;
    }
    /// Waits until the game has drawn `frames` frames past the latest snapshot (false when it
    /// has ended or hangs).
    bool WaitFrames(unsigned long long frames)
    {
        Pump();
        const unsigned long long from = mLatest ? mLatest->frame : 0;
        return WaitNewer(from + frames - 1);
    }

private:
    void Line(const std::string& line)
    {
        if (line.rfind("trace: ", 0) != 0) {
            mLog << line << '\n';
            return;
        }
        std::istringstream in(line.substr(7));
        std::string word;
        in >> word;
        if (word == "frame") {
            mBuilding = Snapshot{};
            in >> mBuilding.frame;
            float dpi = 0;
            for (std::string key; in >> key;) {
                if (key == "screen") in >> mBuilding.width >> mBuilding.height;
                else if (key == "window") in >> mBuilding.windowWidth >> mBuilding.windowHeight;
                else if (key == "dpi") in >> dpi;
                else if (key == "stage") in >> mBuilding.stage;
                else if (key == "guide") in >> mBuilding.guide;
                else if (key == "battle") in >> mBuilding.battle;
            }
        } else if (word == "window") {
            std::string name;
            in >> name;
            mBuilding.windows.insert(name);
        } else if (word == "at") {
            std::string path;
            float x = 0, y = 0;
            in >> path >> x >> y;
            mBuilding.at[path] = {x, y};
        } else if (word == "aim") {
            float x = 0, y = 0;
            in >> x >> y;
            mBuilding.aim = std::make_pair(x, y);
        } else if (word == "end") {
            mLatest = mBuilding;
        }
    }

    int mFd;
    std::ofstream mLog;
    std::string mPending;
    Snapshot mBuilding;
    std::optional<Snapshot> mLatest;
};

/// The mouse on the X server: positions in the game window's coordinates (from its top-left).
class Mouse {
public:
    Mouse(Display* display, Window window) : mDisplay(display), mWindow(window) {}

    /// The window's place and size on the root, as the X server has them now.
    bool Locate()
    {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(mDisplay, mWindow, &a)) return false;
        Window child;
        XTranslateCoordinates(mDisplay, mWindow, DefaultRootWindow(mDisplay), 0, 0, &mLeft, &mTop, &child);
        mWidth = a.width;
        mHeight = a.height;
        return mWidth > 0 && mHeight > 0;
    }
    void MoveTo(float x, float y)
    {
        mX = x;
        mY = y;
        const int rx = mLeft + static_cast<int>(std::lround(x));
        const int ry = mTop + static_cast<int>(std::lround(y));
        XTestFakeMotionEvent(mDisplay, -1, rx, ry, CurrentTime);
        XSync(mDisplay, False);
    }
    void Button(bool down)
    {
        XTestFakeButtonEvent(mDisplay, 1, down ? True : False, CurrentTime);
        XSync(mDisplay, False);
        mDown = down;
    }
    bool down() const { return mDown; }
    float x() const { return mX; }
    float y() const { return mY; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }

private:
    Display* mDisplay;
    Window mWindow;
    int mLeft = 0, mTop = 0, mWidth = 0, mHeight = 0;
    float mX = 0, mY = 0;
    bool mDown = false;
};

/// The game's top-level window: the biggest mapped child of the root (Xvfb runs no window manager).
Window FindGameWindow(Display* display)
{
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr, best = 0;
    unsigned count = 0;
    long bestArea = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
            static_cast<long>(a.width) * a.height > bestArea) {
            bestArea = static_cast<long>(a.width) * a.height;
            best = children[i];
        }
    }
    if (children) XFree(children);
    return best;
}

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

/// What a picture of the window shows of an undrawn part: the highest share of pure black among
/// the cells of a 8 x 8 grid over it (the X server fills a window's new part with black, and no
/// screen of the game is pure black over an eighth of its width and height).
struct Blackness {
    double worstCell = 0;
    int cellX = 0, cellY = 0;  ///< the cell of the worst share, from the top-left
};

/// The window's pixels from the X server into a PNG; the number of distinct colours seen (0 on failure).
size_t SaveWindow(Display* display, Window window, const fs::path& file, double* commonestShare = nullptr,
                  Blackness* blackness = nullptr)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, window, &a)) return 0;
    // Read from the screen where the window shows (a window partly off the screen cannot be read
    // itself): its part on the screen.
    const Window root = DefaultRootWindow(display);
    XWindowAttributes screen{};
    XGetWindowAttributes(display, root, &screen);
    int left = 0, top = 0;
    Window child;
    XTranslateCoordinates(display, window, root, 0, 0, &left, &top, &child);
    const int x0 = std::max(0, left), y0 = std::max(0, top);
    a.width = std::min(left + a.width, screen.width) - x0;
    a.height = std::min(top + a.height, screen.height) - y0;
    if (a.width <= 0 || a.height <= 0) return 0;
    XImage* image = XGetImage(display, root, x0, y0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return 0;
    std::vector<uint8_t> rgba(static_cast<size_t>(a.width) * a.height * 4);
    std::map<unsigned long, int> colours;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t* o = &rgba[(static_cast<size_t>(y) * a.width + x) * 4];
            o[0] = static_cast<uint8_t>((p & image->red_mask) >> 16);
            o[1] = static_cast<uint8_t>((p & image->green_mask) >> 8);
            o[2] = static_cast<uint8_t>(p & image->blue_mask);
            o[3] = 255;
            if (colours.size() < 1000) ++colours[p & 0xffffff];
        }
    }
    XDestroyImage(image);
    if (blackness) {
        constexpr int kCells = 8;
        *blackness = Blackness{};
        for (int cy = 0; cy < kCells; ++cy) {
            for (int cx = 0; cx < kCells; ++cx) {
                const int x0 = a.width * cx / kCells, x1 = a.width * (cx + 1) / kCells;
                const int y0 = a.height * cy / kCells, y1 = a.height * (cy + 1) / kCells;
                long black = 0, all = 0;
                for (int y = y0; y < y1; ++y) {
                    for (int x = x0; x < x1; ++x) {
                        const uint8_t* o = &rgba[(static_cast<size_t>(y) * a.width + x) * 4];
                        black += o[0] == 0 && o[1] == 0 && o[2] == 0;
                        ++all;
                    }
                }
                const double share = all > 0 ? static_cast<double>(black) / static_cast<double>(all) : 0.0;
                if (share > blackness->worstCell) *blackness = Blackness{share, cx, cy};
            }
        }
    }
    if (commonestShare) {
        int most = 0;
        for (const auto& [colour, count] : colours) most = std::max(most, count);
        *commonestShare = static_cast<double>(most) / (static_cast<double>(a.width) * a.height);
    }
    return engine::ImageFile::WritePng(file.string(), a.width, a.height, rgba) ? colours.size() : 0;
}

class DesktopWindow : public ::testing::Test {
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
    void TearDown() override
    {
        if (mDisplay) XCloseDisplay(mDisplay);
        mGame.Stop();
        mX.Stop();
    }

    /// A tap as a finger gives it: move, press, release, each some frames apart, then frames for
    /// the game to take it. (A hang shows at the caller's next wait.)
    void Tap(TraceReader& trace, Mouse& mouse, std::pair<float, float> at)
    {
        mouse.MoveTo(at.first, at.second);
        trace.WaitFrames(4);
        mouse.Button(true);
        trace.WaitFrames(6);
        mouse.Button(false);
        trace.WaitFrames(24);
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

    /// Waits, a step's frames at most, for a snapshot that done() accepts.
    bool WaitFor(TraceReader& trace, const std::function<bool(const Snapshot&)>& done)
    {
        trace.Pump();
        const unsigned long long end = (trace.latest() ? trace.latest()->frame : 0) + kStepFrames;
        while (!trace.latest() || trace.latest()->frame < end) {
            if (!trace.WaitNewer(trace.latest() ? trace.latest()->frame : 0)) return false;
            if (done(*trace.latest())) return true;
        }
        return false;
    }

    /// Waits until the button at path stands still (an opening window moves it): the same point
    /// in three snapshots in a row. Its point then, or nothing when it never settled.
    std::optional<std::pair<float, float>> SettledPoint(TraceReader& trace, const std::string& path)
    {
        std::optional<std::pair<float, float>> last;
        int same = 0;
        const bool settled = WaitFor(trace, [&](const Snapshot& s) {
            const auto it = s.at.find(path);
            if (it == s.at.end()) {
                same = 0;
                last.reset();
                return false;
            }
            const bool still =
                last && std::abs(last->first - it->second.first) < 0.5f && std::abs(last->second - it->second.second) < 0.5f;
            same = still ? same + 1 : 0;
            last = it->second;
            return same >= 2;
        });
        return settled ? last : std::nullopt;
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
        const bool followed = WaitFor(trace, [&](const Snapshot& s) { return s.width == width && s.height == height; });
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

    /// Xvfb, then the game in a window on it with its trace; mWindow is the game's window once
    /// it draws frames.
    void StartGame(const char* screenSize = "720x1280x24")
    {
        const auto asked = Clock::now();
        const int display = StartXvfb(mX, mRoot / "xvfb.log", screenSize);
        ASSERT_GE(display, 0) << "Xvfb did not start in "
                              << std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - asked).count()
                              << " s (tools/install-deps.sh installs it); its log:\n"
                              << ReadFile(mRoot / "xvfb.log");
        const std::string name = ":" + std::to_string(display);
        mDisplayName = name;
        for (const auto end = Clock::now() + kHung; !mDisplay && Clock::now() < end;) {
            mDisplay = XOpenDisplay(name.c_str());
            if (!mDisplay) std::this_thread::sleep_for(50ms);
        }
        ASSERT_NE(mDisplay, nullptr) << "no connection to " << name;
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(mDisplay, &event, &error, &major, &minor)) << "the X server has no XTest";

        // The game on the X11 driver, offline (no server answers at that address), with its trace.
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        mGame.pid = ::fork();
        if (mGame.pid == 0) {
            ::close(out[0]);
            ::dup2(out[1], 1);
            const int err = ::open((mRoot / "game-stderr.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) ::dup2(err, 2);
            ::setenv("DISPLAY", name.c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("LUMO_SERVERURL_DIS_BELVANE", "http://127.0.0.1:1/server/", 1);
            ::setenv("LUMO_CONFIGURLROOT_DIS_BELVANE", "http://127.0.0.1:1/web/", 1);
            const std::string data = (mRoot / "data").string();
            const std::string game = buildpaths::GameBinary().string();
            // The game's own stop ends it only when this test is gone (ctest ends it at 1500 s).
            // E2E_GAME_WRAPPER runs it under a tool (valgrind and its options, words split at spaces).
            std::vector<std::string> words;
            if (const char* wrapper = std::getenv("E2E_GAME_WRAPPER")) {
                std::istringstream in(wrapper);
                for (std::string word; in >> word;) words.push_back(word);
            }
            for (const char* word : {game.c_str(), "--data", data.c_str(), "--trace-ui", "--max-seconds", "1800"})
                words.emplace_back(word);
            std::vector<char*> argv;
            for (std::string& word : words) argv.push_back(word.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        mGame.out = out[0];
        auto trace = std::make_unique<TraceReader>(mGame.out, mRoot / "game-stdout.log");

        // The window, once the game is drawing frames.
        ASSERT_TRUE(trace->WaitNewer(0)) << "the game printed no trace; see " << mRoot;
        Window window = 0;
        for (const auto end = Clock::now() + kHung; !window && Clock::now() < end;) {
            window = FindGameWindow(mDisplay);
            if (!window) std::this_thread::sleep_for(50ms);
        }
        ASSERT_NE(window, 0u) << "no game window on the X server";
        mWindow = window;
        mTrace = std::move(trace);
    }

    /// A second start of the game on the first one's folder, its output in log; headless, with
    /// the display and no video driver named, as a script on a desktop starts it.
    void StartSecond(Child& second, const fs::path& log, bool headless)
    {
        second.pid = ::fork();
        if (second.pid == 0) {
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

    /// The second start's box, once it is on the X server (0 when none comes).
    Window WaitForBox()
    {
        Window box = 0;
        for (const auto end = Clock::now() + kHung; !box && Clock::now() < end;) {
            box = FindOtherWindow(mDisplay, mWindow);
            if (!box) std::this_thread::sleep_for(50ms);
        }
        return box;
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
        if (!WaitFor(trace, [guideBefore](const Snapshot& s) { return s.guide > guideBefore; }) || !trace.WaitFrames(30)) {
            ADD_FAILURE() << "the guide did not move on; see " << mRoot;
            return -1;
        }
        return trace.latest()->guide;
    }

    /// Another client of the X server destroys the game's window (as `xdotool windowclose` does),
    /// the display itself staying; the game ends as a quit, with its save, and frees its folder.
    /// minimised: the window is taken off the screen first (unmapped, as a window manager
    /// minimises it), and destroyed once the game has saved for its pause.
    void DestroyTheWindow(bool minimised)
    {
        StartGame();
        if (HasFatalFailure()) return;
        TraceReader& trace = *mTrace;
        Mouse mouse(mDisplay, mWindow);
        ASSERT_TRUE(mouse.Locate());
        const int guideNow = TakeGuideStep(trace, mouse);
        if (HasFatalFailure()) return;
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

    /// The save, through the game's own reader with the shipped key; nullptr when unreadable.
    const PlayerSimpleData* ReadSave()
    {
        std::ifstream settingsFile(buildpaths::Source("settings.json"));
        const auto settings = nlohmann::json::parse(settingsFile);
        engine::Settings::Global().SetEnvironmentLookup({});
        engine::Settings::Global().Set("StorageKey", settings.at("StorageKey").get<std::string>());
        engine::Application::SetPersistentDataPath((mRoot / "data").string());
        ClientDataManager::Instance().SimpleData.reset();
        ClientDataManager::Instance().LoadClientData();
        return ClientDataManager::Instance().SimpleData.get();
    }
    static std::string ReadFile(const fs::path& file)
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path mRoot;
    Child mX, mGame;
    Display* mDisplay = nullptr;
    std::string mDisplayName;  ///< the X server's display, ":N"
    Window mWindow = 0;
    std::unique_ptr<TraceReader> mTrace;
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
    unsigned long long seen = 0, changed = 0, actedOn = 0;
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
            if (length < 1.0f) continue;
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
    auto waitFor = [&](const std::function<bool(const Snapshot&)>& done) { return WaitFor(trace, done); };
    ASSERT_TRUE(trace.latest()->at.count("Hall/ShopButton")) << "no shop button in the trace";
    Tap(trace, mouse, trace.latest()->at.at("Hall/ShopButton"));
    std::string close;
    ASSERT_TRUE(waitFor([&close](const Snapshot& s) {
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
    EXPECT_TRUE(waitFor([](const Snapshot& s) { return !s.windows.count("ShopWin"); }))
        << "the tap at " << close << " did not close the shop";

    Resize(trace, mouse, window, startWidth, startHeight);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(trace.latest()->at.count("Hall/BattleButton")) << "no battle button in the hall";
    Tap(trace, mouse, trace.latest()->at.at("Hall/BattleButton"));
    EXPECT_TRUE(waitFor([](const Snapshot& s) { return s.battle; }))
        << "the tap at the battle button's point did not start the battle";

    // Back pauses this battle (the training was its tutorial, which Back leaves alone); the pause
    // window then stands still, its frames not drawn again, and each new size is drawn whole.
    ASSERT_TRUE(waitFor([](const Snapshot& s) { return s.battle && s.aim; })) << "the battle showed no aim; see " << mRoot;
    bool paused = false;
    for (int press = 0; press < 3 && !paused; ++press) {
        Note(*trace.latest(), "press Escape");
        PressKey(trace, XK_Escape);
        paused = waitFor([](const Snapshot& s) { return s.windows.count("PauseWin") > 0; });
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
                                         << ReadFile(mRoot / "second-headless.log");
        EXPECT_EQ(FindOtherWindow(mDisplay, mWindow), 0u) << "the headless second start left a window on the X server";
    }
    // In a window, its box destroyed by another program (as `xdotool windowclose` does) ends the
    // start as a closed box does.
    {
        Child second;
        StartSecond(second, mRoot / "second.log", false);
        const Window box = WaitForBox();
        ASSERT_NE(box, 0u) << "no message box on the X server; see " << mRoot;
        // Drawn first: destroyed while the box waits for its click.
        double paper = 0;
        for (const auto end = Clock::now() + kHung; paper < 0.5 && Clock::now() < end;) {
            std::this_thread::sleep_for(100ms);
            SaveWindow(mDisplay, box, mRoot / "folder-in-use-box.png", &paper);
        }
        XDestroyWindow(mDisplay, box);
        XSync(mDisplay, False);
        const int status = second.Wait(kHung);
        const std::string said = ReadFile(mRoot / "second.log");
        EXPECT_EQ(status, 3) << "the second start did not end with its status once its box was destroyed; it said:\n"
                             << said;
        EXPECT_EQ(said.find("X Error"), std::string::npos) << said;
    }
    // The first game plays on.
    ASSERT_TRUE(trace.WaitFrames(10)) << "the first game stopped; see " << mRoot;
}

TEST_F(DesktopWindow, ABattleResizedAgainAndAgainPlaysOn)
{
    StartGame();
    if (HasFatalFailure()) return;
    TraceReader& trace = *mTrace;
    Mouse mouse(mDisplay, mWindow);
    ASSERT_TRUE(mouse.Locate());
    TakeGuideStep(trace, mouse);
    if (HasFatalFailure()) return;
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
    StartGame();
    if (HasFatalFailure()) return;
    TraceReader& trace = *mTrace;
    Mouse mouse(mDisplay, mWindow);
    ASSERT_TRUE(mouse.Locate());
    const int guideNow = TakeGuideStep(trace, mouse);
    if (HasFatalFailure()) return;

    // The X server goes away under the game (our own connection is closed first).
    XCloseDisplay(mDisplay);
    mDisplay = nullptr;
    const auto killed = fs::file_time_type::clock::now();
    mX.Stop();
    const int status = mGame.Wait(kHung);
    EXPECT_NE(status, -2) << "the game still runs without its display";
    EXPECT_EQ(status, 1) << "the game did not end by its own exit; see " << mRoot;
    const std::string errors = ReadFile(mRoot / "game-stderr.log");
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
    StartSecond(second, mRoot / "second.log", false);
    const Window box = WaitForBox();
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
    size_t colours = 0;
    double paper = 0;
    for (const auto end = Clock::now() + kHung; (colours <= 16 || paper < 0.5) && Clock::now() < end;) {
        std::this_thread::sleep_for(100ms);
        colours = SaveWindow(mDisplay, box, mRoot / "folder-in-use-box.png", &paper);
    }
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
    const std::string said = ReadFile(mRoot / "second.log");
    EXPECT_NE(said.find("the game is already running on the data folder " + (mRoot / "data").string()), std::string::npos)
        << said;
    // The first game plays on.
    ASSERT_TRUE(trace.WaitFrames(10)) << "the first game stopped; see " << mRoot;
}

}  // namespace
