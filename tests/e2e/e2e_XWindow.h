#pragma once

// The desktop game in a real window under an X server of its own (Xvfb), played through that
// server with XTest as a mouse plays it: the programs started and ended by the test, the game's
// --trace-ui snapshots read from its output, the game's window found and pictured, and a fixture
// that starts the two and reads the save the game leaves.
//
// Nothing here waits a fixed time: every wait is for something the trace or the X server shows,
// counted in the game's own frames, which a loaded machine does not shorten; the clock only ends a
// run whose game or X server stopped answering.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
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
#include <utility>
#include <vector>

#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/Application.h"
#include "engine/render/backend/ImageFile.h"
#include "engine/settings/Settings.h"
#include "e2e_Shell.h"
#include "tests/support/BuildPaths.h"

// Last: the X headers' macros (None, Status, Bool) must not reach the game's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace e2etest {

/// A minute without a frame of the game (or an answer of the X server) is a hung run.
inline constexpr std::chrono::milliseconds kHung = std::chrono::seconds(60);
/// Frames a step of a script may take to show (a window opening, a list filling): the longest
/// wait of the first start on a quiet machine is about 220 frames (between two training waves).
inline constexpr unsigned long long kStepFrames = 3000;
/// How long an X server may take to say its display: only one that hangs misses it. Xvfb is ready
/// in a tenth of a second on a quiet machine, but one beside a loaded machine's tests took over a
/// minute (and then could not write the number to a test that had given up).
inline constexpr std::chrono::milliseconds kXvfbHung = std::chrono::minutes(10);
/// The X server's screen unless a test asks for another: a phone's, upright.
inline constexpr const char* kPhoneScreen = "720x1280x24";

/// A program started by the test, ended by it (its id only).
struct Child {
    pid_t pid = -1;
    int out = -1;  ///< its standard output, when read

    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(); }
    /// Waits for it to end by itself: its exit status, -1 when a signal ended it, -2 when it still
    /// runs after timeout.
    int Wait(std::chrono::milliseconds timeout)
    {
        if (pid <= 0) return -1;
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) return -2;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return Ended(status);
    }
    /// SIGTERM, then SIGKILL after grace; the exit status, or -1 when killed or not started.
    int Stop(std::chrono::milliseconds grace = kHung)
    {
        if (pid <= 0) return -1;
        ::kill(pid, SIGTERM);
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + grace;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return Ended(status);
    }

private:
    int Ended(int status)
    {
        pid = -1;
        if (out >= 0) ::close(out);
        out = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

/// In a child just forked from the test: it is told to end (SIGTERM) when the test's process
/// ends, so a test killed mid-way (a time-out, a crash) leaves no game holding its data folder and
/// no X server behind it. `parent` is the test's pid taken before the fork.
inline void EndWithTheTest(pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);  // it ended before the child could ask
}

/// Starts Xvfb on a display it picks itself (-displayfd), at a fixed screen size; the number, or -1
/// when it ended, or said nothing in kXvfbHung (it holds the pipe's other end until it writes).
inline int StartXvfb(Child& x, const std::filesystem::path& log, const char* screenSize = kPhoneScreen)
{
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t test = ::getpid();
    x.pid = ::fork();
    if (x.pid == 0) {
        EndWithTheTest(test);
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
    const auto end = std::chrono::steady_clock::now() + kXvfbHung;
    while (std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos) {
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

/// Reads the game's standard output without blocking and keeps the latest whole snapshot. Its
/// other lines go to log; the trace's own lines too when traceInLog (to find a button's path).
class TraceReader {
public:
    TraceReader(int fd, std::filesystem::path log, bool traceInLog = false)
        : mFd(fd), mLog(std::move(log), std::ios::trunc), mTraceInLog(traceInLog)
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
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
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
    /// Waits, a step's frames at most, for a snapshot that done() accepts.
    bool WaitFor(const std::function<bool(const Snapshot&)>& done)
    {
        Pump();
        const unsigned long long end = (mLatest ? mLatest->frame : 0) + kStepFrames;
        while (!mLatest || mLatest->frame < end) {
            if (!WaitNewer(mLatest ? mLatest->frame : 0)) return false;
            if (done(*mLatest)) return true;
        }
        return false;
    }

private:
    void Line(const std::string& line)
    {
        const bool trace = line.rfind("trace: ", 0) == 0;
        if (!trace || mTraceInLog) mLog << line << '\n';
        if (!trace) return;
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
    bool mTraceInLog;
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
    void MoveTo(std::pair<float, float> at) { MoveTo(at.first, at.second); }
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

/// A tap as a finger gives it: move, press, release, each some frames apart, then frames for the
/// game to take it. (A hang shows at the caller's next wait.)
inline void Tap(TraceReader& trace, Mouse& mouse, std::pair<float, float> at)
{
    mouse.MoveTo(at);
    trace.WaitFrames(4);
    mouse.Button(true);
    trace.WaitFrames(6);
    mouse.Button(false);
    trace.WaitFrames(24);
}

/// Waits until the button at path stands still (an opening window moves it): the same point in
/// three snapshots in a row. Its point then, or nothing when it never settled.
inline std::optional<std::pair<float, float>> SettledPoint(TraceReader& trace, const std::string& path)
{
    std::optional<std::pair<float, float>> last;
    int same = 0;
    const bool settled = trace.WaitFor([&](const Snapshot& s) {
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

/// The test's X errors. The game's windows come and go while the script looks at them (a start's
/// box, a second start, the window set up again): a request about one gone meanwhile fails alone,
/// as its caller checks, instead of Xlib's default handler ending the whole test process. Any
/// other error fails the test.
inline int TestXError(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof(text));
    ADD_FAILURE() << "X error: " << text << " (request " << static_cast<int>(error->request_code) << ")";
    return 0;
}

/// The game's top-level window: the biggest mapped child of the root (Xvfb runs no window manager).
inline Window FindGameWindow(Display* display)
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

/// What a picture of the window shows of an undrawn part: the highest share of pure black among
/// the cells of a 8 x 8 grid over it (the X server fills a window's new part with black, and no
/// screen of the game is pure black over an eighth of its width and height).
struct Blackness {
    double worstCell = 0;
    int cellX = 0, cellY = 0;  ///< the cell of the worst share, from the top-left
};

/// The window's pixels from the X server into a PNG; the number of distinct colours seen (0 on failure).
inline size_t SaveWindow(Display* display, Window window, const std::filesystem::path& file,
                         double* commonestShare = nullptr, Blackness* blackness = nullptr)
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

/// The shipped settings' save key: the game in the window reads and writes its save with it.
inline std::string ShippedStorageKey()
{
    std::ifstream in(buildpaths::Source("settings.json"));
    return nlohmann::json::parse(in).at("StorageKey").get<std::string>();
}

/// A test of the game in a window: mRoot (set by the test's SetUp) holds its data folder, the X
/// server's and the game's logs and its pictures. Base is ::testing::Test or a TestWithParam.
template <class Base = ::testing::Test>
class GameWindowTest : public Base {
protected:
    void TearDown() override
    {
        if (mDisplay) XCloseDisplay(mDisplay);
        mDisplay = nullptr;
        mGame.Stop();
        mX.Stop();
    }

    /// Points the game's own record reader and writer at the data folder, with the shipped key.
    void UseDataFolder()
    {
        engine::Settings::Global().SetEnvironmentLookup({});
        engine::Settings::Global().Set("StorageKey", ShippedStorageKey());
        engine::Application::SetPersistentDataPath((mRoot / "data").string());
    }
    /// The save, through the game's own reader with the shipped key; nullptr when unreadable.
    const PlayerSimpleData* ReadSave()
    {
        UseDataFolder();
        ClientDataManager::Instance().SimpleData.reset();
        ClientDataManager::Instance().LoadClientData();
        return ClientDataManager::Instance().SimpleData.get();
    }

    /// Xvfb, then the game in a window on it with its trace; mWindow is the game's window once
    /// it draws frames.
    void StartGame(const char* screenSize = kPhoneScreen)
    {
        using Clock = std::chrono::steady_clock;
        const auto asked = Clock::now();
        const int display = StartXvfb(mX, mRoot / "xvfb.log", screenSize);
        ASSERT_GE(display, 0) << "Xvfb did not start in "
                              << std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - asked).count()
                              << " s (tools/install-deps.sh installs it); its log:\n"
                              << ReadBytes(mRoot / "xvfb.log");
        const std::string name = ":" + std::to_string(display);
        mDisplayName = name;
        for (const auto end = Clock::now() + kHung; !mDisplay && Clock::now() < end;) {
            mDisplay = XOpenDisplay(name.c_str());
            if (!mDisplay) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_NE(mDisplay, nullptr) << "no connection to " << name;
        XSetErrorHandler(TestXError);
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(mDisplay, &event, &error, &major, &minor)) << "the X server has no XTest";

        // The game on the X11 driver, offline (no server answers at that address), with its trace.
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t test = ::getpid();
        mGame.pid = ::fork();
        if (mGame.pid == 0) {
            EndWithTheTest(test);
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
        auto trace = std::make_unique<TraceReader>(mGame.out, mRoot / "game-stdout.log", mTraceInLog);

        // The window, once the game is drawing frames.
        ASSERT_TRUE(trace->WaitNewer(0)) << "the game printed no trace; see " << mRoot;
        Window window = 0;
        for (const auto end = Clock::now() + kHung; !window && Clock::now() < end;) {
            window = FindGameWindow(mDisplay);
            if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_NE(window, 0u) << "no game window on the X server";
        mWindow = window;
        mTrace = std::move(trace);
    }

    std::filesystem::path mRoot;
    bool mTraceInLog = false;  ///< the trace's lines kept in game-stdout.log too
    Child mX, mGame;
    Display* mDisplay = nullptr;
    std::string mDisplayName;  ///< the X server's display, ":N"
    Window mWindow = 0;
    std::unique_ptr<TraceReader> mTrace;
};

}  // namespace e2etest
