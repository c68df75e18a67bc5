// A double click in the real window: lumo on SDL's X11 driver under its own Xvfb, clicked through
// the X server with XTest as a mouse clicks. A player past the first start with 200,000 gold at
// level 7 (the first tiers of both privileges open, 61,500 gold each) and an empty board opens
// the shop's privilege tab and double-clicks the first buy button, the two presses 0.03 s and,
// in a second run, 0.4 s apart by the wall clock. A bought tier re-sorts the list at once, so
// the other privilege's buy button is under the pointer for the second click: one tier must be
// bought, 61,500 gold, as the save read after the quit tells. Points come from the game's
// --trace-ui lines. Pictures of the tab before and after the double click are kept in the build
// folder (tests/e2e/double-tap).

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/Application.h"
#include "engine/render/backend/ImageFile.h"
#include "engine/settings/Settings.h"
#include "tests/support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

/// A minute without a frame of the game (or an answer of the X server) is a hung run.
constexpr auto kHung = 60s;
/// Frames a step may take to show (a window opening, a list filling).
constexpr unsigned long long kStepFrames = 3000;

/// A program started by the test and ended by it, by its id.
struct Child {
    pid_t pid = -1;
    int out = -1;
    ~Child() { Stop(); }
    /// SIGTERM, then SIGKILL after grace; the exit status, or -1.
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

/// Xvfb on a display it picks itself (-displayfd); the number, or -1.
int StartXvfb(Child& x, const fs::path& log)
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
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "720x1280x24", "-nolisten", "tcp", "-noreset",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto end = Clock::now() + 10min;  // a loaded machine's Xvfb has taken over a minute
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

/// One --trace-ui snapshot: the frame, the open windows and the buttons' window points.
struct Snapshot {
    unsigned long long frame = 0;
    std::set<std::string> windows;
    std::map<std::string, std::pair<float, float>> at;
};

/// Reads the game's standard output without blocking and keeps the latest whole snapshot.
class TraceReader {
public:
    explicit TraceReader(int fd, const fs::path& log) : mFd(fd), mLog(log, std::ios::trunc)
    {
        ::fcntl(mFd, F_SETFL, ::fcntl(mFd, F_GETFL) | O_NONBLOCK);
    }
    /// False once the game has closed its output.
    bool Pump()
    {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(mFd, buf, sizeof buf);
            if (n == 0) return false;
            if (n < 0) return errno == EAGAIN || errno == EINTR;
            mPending.append(buf, static_cast<size_t>(n));
            for (size_t eol; (eol = mPending.find('\n')) != std::string::npos;) {
                Line(mPending.substr(0, eol));
                mPending.erase(0, eol + 1);
            }
        }
    }
    const std::optional<Snapshot>& latest() const { return mLatest; }
    /// Waits for a snapshot of a frame after `after`.
    bool WaitNewer(unsigned long long after)
    {
        const auto end = Clock::now() + kHung;
        while (Clock::now() < end) {
            if (!Pump()) return false;
            if (mLatest && mLatest->frame > after) return true;
            pollfd p{mFd, POLLIN, 0};
            ::poll(&p, 1, 20);
        }
        return false;
    }
    /// Waits until the game has drawn `frames` more frames.
    bool WaitFrames(unsigned long long frames)
    {
        Pump();
        return WaitNewer((mLatest ? mLatest->frame : 0) + frames - 1);
    }
    /// Waits, a step's frames at most, for a snapshot done() accepts.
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
        mLog << line << '\n';
        if (line.rfind("trace: ", 0) != 0) return;
        std::istringstream in(line.substr(7));
        std::string word;
        in >> word;
        if (word == "frame") {
            mBuilding = Snapshot{};
            in >> mBuilding.frame;
        } else if (word == "window") {
            std::string name;
            in >> name;
            mBuilding.windows.insert(name);
        } else if (word == "at") {
            std::string path;
            float x = 0, y = 0;
            in >> path >> x >> y;
            mBuilding.at[path] = {x, y};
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

/// The window's pixels, read from the screen, into a PNG.
bool SaveWindow(Display* display, Window window, const fs::path& file)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, window, &a)) return false;
    const Window root = DefaultRootWindow(display);
    int left = 0, top = 0;
    Window child;
    XTranslateCoordinates(display, window, root, 0, 0, &left, &top, &child);
    XImage* image = XGetImage(display, root, left, top, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return false;
    std::vector<uint8_t> rgba(static_cast<size_t>(a.width) * a.height * 4);
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t* o = &rgba[(static_cast<size_t>(y) * a.width + x) * 4];
            o[0] = static_cast<uint8_t>((p & image->red_mask) >> 16);
            o[1] = static_cast<uint8_t>((p & image->green_mask) >> 8);
            o[2] = static_cast<uint8_t>(p & image->blue_mask);
            o[3] = 255;
        }
    }
    XDestroyImage(image);
    return engine::ImageFile::WritePng(file.string(), a.width, a.height, rgba);
}

/// The shipped settings' save key: the game in the window reads and writes its save with it.
std::string ShippedStorageKey()
{
    std::ifstream in(buildpaths::Source("settings.json"));
    return nlohmann::json::parse(in).at("StorageKey").get<std::string>();
}

class DoubleTapWindow : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override
    {
        const int ms = static_cast<int>(std::lround(GetParam() * 1000.0));
        mRoot = buildpaths::Build(E2E_DOUBLE_TAP_OUT) / ("gap-" + std::to_string(ms) + "ms");
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "data");
    }
    void TearDown() override
    {
        if (mDisplay) XCloseDisplay(mDisplay);
        mGame.Stop();
        mX.Stop();
    }

    /// Points the game's own record reader and writer at the folder, with the shipped key.
    void UseFolder()
    {
        engine::Settings::Global().SetEnvironmentLookup({});
        engine::Settings::Global().Set("StorageKey", ShippedStorageKey());
        engine::Application::SetPersistentDataPath((mRoot / "data").string());
    }
    /// A player past the first start: level 7, stage 12, 200,000 gold, no gun on the board (no
    /// income moves the balance), nothing bought.
    void SeedSave()
    {
        UseFolder();
        ClientDataManager& data = ClientDataManager::Instance();
        data.InitNewPlayer();
        data.IsFresh = false;
        PlayerSimpleData& r = *data.SimpleData;
        r.GuideStep = 5;
        r.Stage = 12;
        r.CharLevel = 7;
        r.GoldStr = "200000";
        r.TotalGoldStr = "200000";
        r.MyGunMaxLevel = 10;
        r.CurEquipId = 10;
        std::string bag;
        for (int i = 0; i < 12; ++i) bag += (i ? "|" : "") + std::to_string(i) + ",0,0," + (i < 6 ? "True" : "False");
        r.BagItemsStr = bag;
        ASSERT_TRUE(data.SaveClientData());
        data.SimpleData.reset();
    }
    /// The save, read by the game's own reader; nullptr when unreadable.
    const PlayerSimpleData* ReadSave()
    {
        UseFolder();
        ClientDataManager::Instance().SimpleData.reset();
        ClientDataManager::Instance().LoadClientData();
        return ClientDataManager::Instance().SimpleData.get();
    }

    void StartGame()
    {
        const int display = StartXvfb(mX, mRoot / "xvfb.log");
        ASSERT_GE(display, 0) << "Xvfb did not start (tools/install-deps.sh installs it)";
        const std::string name = ":" + std::to_string(display);
        for (const auto end = Clock::now() + kHung; !mDisplay && Clock::now() < end;) {
            mDisplay = XOpenDisplay(name.c_str());
            if (!mDisplay) std::this_thread::sleep_for(50ms);
        }
        ASSERT_NE(mDisplay, nullptr) << "no connection to " << name;
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(mDisplay, &event, &error, &major, &minor)) << "the X server has no XTest";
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
            // Offline: no server answers at these addresses.
            ::setenv("LUMO_SERVERURL_DIS_BELVANE", "http://127.0.0.1:1/server/", 1);
            ::setenv("LUMO_CONFIGURLROOT_DIS_BELVANE", "http://127.0.0.1:1/web/", 1);
            const std::string data = (mRoot / "data").string();
            const std::string game = buildpaths::GameBinary().string();
            ::execl(game.c_str(), game.c_str(), "--data", data.c_str(), "--trace-ui", "--max-seconds", "1800",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        mGame.out = out[0];
        mTrace = std::make_unique<TraceReader>(mGame.out, mRoot / "game-stdout.log");
        ASSERT_TRUE(mTrace->WaitNewer(0)) << "the game printed no trace; see " << mRoot;
        for (const auto end = Clock::now() + kHung; !mWindow && Clock::now() < end;) {
            mWindow = FindGameWindow(mDisplay);
            if (!mWindow) std::this_thread::sleep_for(50ms);
        }
        ASSERT_NE(mWindow, 0u) << "no game window on the X server";
    }

    /// Moves the pointer to a window point.
    void MoveTo(std::pair<float, float> at)
    {
        int left = 0, top = 0;
        Window child;
        XTranslateCoordinates(mDisplay, mWindow, DefaultRootWindow(mDisplay), 0, 0, &left, &top, &child);
        XTestFakeMotionEvent(mDisplay, -1, left + static_cast<int>(std::lround(at.first)),
                             top + static_cast<int>(std::lround(at.second)), CurrentTime);
        XSync(mDisplay, False);
    }
    void Button(bool down)
    {
        XTestFakeButtonEvent(mDisplay, 1, down ? True : False, CurrentTime);
        XSync(mDisplay, False);
    }
    /// A click as a finger gives it: move, press and release some frames apart.
    void Tap(std::pair<float, float> at)
    {
        MoveTo(at);
        mTrace->WaitFrames(4);
        Button(true);
        mTrace->WaitFrames(6);
        Button(false);
        mTrace->WaitFrames(24);
    }
    /// The point of a button once it stands still (an opening window moves it).
    std::optional<std::pair<float, float>> SettledPoint(const std::string& path)
    {
        std::optional<std::pair<float, float>> last;
        int same = 0;
        const bool settled = mTrace->WaitFor([&](const Snapshot& s) {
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

    fs::path mRoot;
    Child mX, mGame;
    Display* mDisplay = nullptr;
    Window mWindow = 0;
    std::unique_ptr<TraceReader> mTrace;
};

/// The buttons that close what a start may open over the hall (the sign-in calendar, the
/// offline gold's pop-up) without a video.
const char* const kCloses[] = {"Sign/Panel/CloseButton", "Offline/Panel/CloseButton", "Offline/Panel/GetButton"};

TEST_P(DoubleTapWindow, OnThePrivilegeBuyButtonBuysOneTier)
{
    SeedSave();
    if (HasFatalFailure()) return;
    StartGame();
    if (HasFatalFailure()) return;

    // The hall, with whatever the start opened over it closed.
    ASSERT_TRUE(mTrace->WaitFor([](const Snapshot& s) { return s.at.count("Hall/ShopButton") > 0; }))
        << "no hall; see " << mRoot;
    for (int round = 0; round < 20; ++round) {
        mTrace->WaitFrames(60);
        const Snapshot s = *mTrace->latest();
        bool closed = false;
        for (const char* close : kCloses) {
            if (s.at.count(close)) {
                Tap(s.at.at(close));
                closed = true;
                break;
            }
        }
        if (!closed && s.windows.size() <= 4) break;
    }

    const auto shop = SettledPoint("Hall/ShopButton");
    ASSERT_TRUE(shop) << "the shop button never stood still; see " << mRoot;
    Tap(*shop);
    const std::string tab = "Shop/Panel/Tabs/PrivilegeToggle";
    const auto toggle = SettledPoint(tab);
    ASSERT_TRUE(toggle) << "no privilege tab; see " << mRoot << "/game-stdout.log";
    Tap(*toggle);
    // The top row's buy button (a second one of the same path is "#2").
    const std::string buy = "Shop/Panel/PrivilegeScroll/Content/Cell(Clone)/BuyGroup/BuyButton";
    const auto first = SettledPoint(buy);
    ASSERT_TRUE(first) << "no first buy button; see " << mRoot << "/game-stdout.log";
    mTrace->WaitFrames(30);
    EXPECT_TRUE(SaveWindow(mDisplay, mWindow, mRoot / "privileges-before.png"));

    // The double click, timed by the wall clock.
    MoveTo(*first);
    mTrace->WaitFrames(4);
    Button(true);
    Button(false);
    std::this_thread::sleep_for(std::chrono::duration<double>(GetParam()));
    Button(true);
    Button(false);
    mTrace->WaitFrames(60);
    EXPECT_TRUE(SaveWindow(mDisplay, mWindow, mRoot / "privileges-after.png"));

    // A quit by the terminal's signal saves; the save tells what was bought.
    EXPECT_EQ(mGame.Stop(), 0) << "the game did not end cleanly; see " << mRoot;
    const PlayerSimpleData* saved = ReadSave();
    ASSERT_NE(saved, nullptr) << "no save";
    EXPECT_EQ(saved->PrivilegeOutputUpId, 101) << "the tier under the pointer";
    EXPECT_EQ(saved->PrivilegeGunSaleId, 0) << "the tier sorted under the pointer was bought as well";
    EXPECT_EQ(saved->GoldStr, "138500") << "one tier's 61,500 gold";
}

INSTANTIATE_TEST_SUITE_P(Gaps, DoubleTapWindow, ::testing::Values(0.03, 0.4),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "Gap" + std::to_string(static_cast<int>(std::lround(info.param * 1000))) + "ms";
                         });

}  // namespace
