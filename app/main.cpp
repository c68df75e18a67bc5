// The desktop game. Options:
//   --headless        run on the headless host (no window) until told to quit
//   --exit-in-hall    exit with status 0 as soon as the hall is entered, printing the time taken
//   --data DIR        folder of the player's save files
//   --settings FILE   settings file (default: settings.json beside the resources)
//   --max-seconds S   stop after S seconds of game time: status 0 when the hall was entered,
//                     else 1 (a safety net for unattended runs)
//   --screenshot FILE once the hall has settled (start window gone, open animation over) save the
//                     frame as a PNG and exit with status 0; needs the window (SDL_VIDEODRIVER=
//                     offscreen works without a display)
//   --rss-limit-mb N  with --exit-in-hall or --screenshot: exit with status 1 when the anonymous
//                     resident memory in the hall is above N MB
//   --trace-ui        print, every few frames, the open windows, the window points (from the
//                     top-left, as xdotool counts them) of every button in them and the mouse move
//                     onto the battle's target (for tests and scripts that drive the real window)
//   --soak            with --headless: play by itself (board buys and merges, a battle every three
//                     minutes, pauses) and print the soak figures every minute of game time
//                     (tools/soak.sh runs it; --max-seconds ends a run)
//   --verbose         the terminal also shows the debug and analytics lines (SDK events,
//                     vibrations, notifications); without it only warnings and errors, and one
//                     line when the window opens. The in-game log viewer is not filtered by it.
//   --help, -h        print the usage line and one line per option, and exit with status 0
// A data folder belongs to one running game: a start on a folder another game holds writes
// nothing there, says so (and in a message box when it would open a window) and exits with
// status 3. A quit whose save failed prints the cause and exits with status 4.
// On the way out (the hall's own quit, or SIGTERM, SIGINT or SIGHUP) the game gets its quit (the saves
// and the last upload run) and the requests still in flight are given their time-out to finish.

#include "app/SoakPlayer.h"
#include "app/UiTrace.h"
#include "data/config/GameConfigManager.h"
#include "data/net/HttpResultCantainer.h"
#include "data/net/HttpViaWebRequest.h"
#include "engine/bridge/DesktopMiCaller.h"
#include "engine/bridge/DesktopNativeUtil.h"
#include "engine/core/Application.h"
#include "engine/core/CryptoRandom.h"
#include "engine/core/Debug.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/bridge/SafeFile.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/QuitSignals.h"
#include "engine/anim/Animator.h"
#include "engine/render/scene/RenderTypes.h"
#include "engine/render/scene/Renderer.h"
#include "engine/render/desktop/DesktopHost.h"
#include "engine/render/desktop/DesktopMessageBox.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/SceneManager.h"
#include "engine/settings/Settings.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/startup/SceneName.h"
#include "app/startup/StartupTypes.h"
#include "framework/ui/PanelManager.h"
#include "framework/util/LanguageUtil.h"
#include "framework/util/SaveFailures.h"
#include "hall/screen/HallWin.h"
#include "framework/ui/windows/StartWin.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

struct Options {
    bool headless = false;
    bool exitInHall = false;
    std::string dataDir;
    double maxSeconds = 0.0;
    std::string screenshot;
    double rssLimitMb = 0.0;
    bool traceUi = false;
    bool soak = false;
    bool verbose = false;
    bool help = false;
};

constexpr uint64_t kSoakSeed = 20261219;
// 2026-12-21 02:00 UTC (10:00 at the game's default UTC+8): the soak's wall clock at start.
constexpr int64_t kSoakStartUtcTicks = 639334152000000000LL;
/// Exit statuses beside 0, 1 (no hall within --max-seconds, no screenshot) and 2 (bad options).
constexpr int kStatusFolderInUse = 3;
constexpr int kStatusNotSaved = 4;

constexpr const char* kUsage =
    "usage: lumo [--headless] [--exit-in-hall] [--data DIR] [--settings FILE] [--max-seconds S]\n"
    "            [--screenshot FILE] [--rss-limit-mb N] [--trace-ui] [--soak] [--verbose] [--help]\n";

// One line per option (./play --help repeats them; e2e_terminal_test holds the two to each other).
constexpr const char* kOptions =
    "  --headless        no window and no sound device: the game runs until told to quit\n"
    "  --exit-in-hall    exit with status 0 once the hall is entered, printing the time and memory\n"
    "  --data DIR        the folder of the player's save files (default: $XDG_DATA_HOME/lumo)\n"
    "  --settings FILE   the settings file (default: settings.json beside the resources)\n"
    "  --max-seconds S   stop after S s of game time: status 0 when the hall was entered, else 1\n"
    "  --screenshot FILE save the settled hall as a PNG and exit (SDL_VIDEODRIVER=offscreen: no display)\n"
    "  --rss-limit-mb N  with --exit-in-hall or --screenshot: status 1 above N MB in the hall\n"
    "  --trace-ui        print the open windows, their buttons' window points and the aim's move\n"
    "  --soak            with --headless: the game plays itself and prints its figures every minute\n"
    "  --verbose         the terminal also shows the debug and analytics lines\n"
    "  -h, --help        print these lines and exit\n";

/// Anonymous resident memory of this process in kB (RssAnon of /proc/self/status), -1 when unknown.
long RssAnonKb()
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) {
        return -1;
    }
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "RssAnon: %ld kB", &kb) == 1) {
            break;
        }
    }
    std::fclose(f);
    return kb;
}

/// Prints the hall's anonymous resident memory; false when it is above a limit (0: none) or unknown
/// while a limit is set.
bool ReportHallMemory(double limitMb)
{
    const long rss = RssAnonKb();
    std::printf("anonymous resident memory in the hall: %.1f MB\n", rss >= 0 ? rss / 1024.0 : -1.0);
    if (limitMb > 0.0 && (rss < 0 || rss / 1024.0 > limitMb)) {
        std::fprintf(stderr, "lumo: anonymous resident memory above %.0f MB\n", limitMb);
        return false;
    }
    return true;
}

/// The hall is entered, the start window has gone and the hall's open animation is over.
bool HallSettled(bool entered)
{
    if (!entered) {
        return false;
    }
    PanelManager* panels = PanelManager::InstanceIfAlive();
    if (!panels) {
        return false;
    }
    StartWin* start = panels->GetWindow<StartWin>();
    HallWin* hall = panels->GetWindow<HallWin>();
    if (!hall || !hall->IsActive() || !hall->isCanHide() || (start && start->IsActive())) {
        return false;
    }
    UIBehavior* view = hall->mUIRes();
    engine::Animator* animator = view ? view->Animator.Get() : nullptr;
    if (!animator || !animator->isActiveAndEnabled()) {
        return true;
    }
    const auto state = animator->GetCurrentAnimatorStateInfo(0);
    return !state.IsName("Open") || (state.normalizedTime >= 1.0f && !animator->IsInTransition(0));
}

/// Lets the last uploads (the quit's merge and upload among them) reach the server.
void FinishRequests()
{
    using namespace std::chrono;
    if (HttpViaWebRequest::InFlight() > 0 &&
        !HttpViaWebRequest::WaitIdle(milliseconds(HttpViaWebRequest::kTimeoutMs + 1000))) {
        std::fprintf(stderr, "lumo: %zu requests still unanswered at exit\n", HttpViaWebRequest::InFlight());
    }
}

/// A text of the language table for a start that ends before the game's own set-up (which loads
/// the table with the others): read here through the tables' own reader; the key itself when the
/// table cannot be read.
std::string EarlyText(const char* key)
{
    if (!LanguageUtil::HasTable()) {
        static GameConfigManager tables;
        std::string text;
        if (const auto file = engine::ResourceFolder::Find("Config/CfgLanguage", {".json"})) {
            std::ifstream in(*file, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        for (size_t i = 0; i < GameConfigManager::TableCount(); ++i) {
            if (std::string_view(GameConfigManager::TableName(i)) == "CfgLanguage") tables.ReadTable(i, text);
        }
    }
    return LanguageUtil::GetLanguage(key);
}

bool ParseOptions(int argc, char** argv, Options& out)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "lumo: %s needs a value\n", arg.c_str());
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--exit-in-hall") {
            out.exitInHall = true;
        } else if (arg == "--data") {
            if (!value(out.dataDir)) {
                return false;
            }
        } else if (arg == "--settings") {
            if (!value(text)) {  // read by Settings::LoadFromCommandLine
                return false;
            }
        } else if (arg.rfind("--settings=", 0) == 0) {
        } else if (arg == "--screenshot") {
            if (!value(out.screenshot)) {
                return false;
            }
        } else if (arg == "--rss-limit-mb") {
            if (!value(text)) {
                return false;
            }
            out.rssLimitMb = std::atof(text.c_str());
        } else if (arg == "--trace-ui") {
            out.traceUi = true;
        } else if (arg == "--soak") {
            out.soak = true;
        } else if (arg == "--verbose") {
            out.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--max-seconds") {
            if (!value(text)) {
                return false;
            }
            out.maxSeconds = std::atof(text.c_str());
        } else {
            std::fprintf(stderr, "lumo: unknown option %s\n", arg.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // Big buffers (pictures, frames, the screenshot) come from the system and go back to it when
    // freed: glibc would otherwise raise this threshold to the size of the first one freed, and
    // the later ones would stay in the heap as resident memory long after their use. No buffer
    // this big is made every frame.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // A write past the process's file-size limit (a shell's `ulimit -f`) fails with its error, as
    // on a full disk, and goes the way of every failed save: by default its signal would end the
    // game there, unsaved and without a word. So would a line to a terminal pipe whose reader has
    // gone: the line is lost, the play goes on.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        std::fputs(kOptions, stdout);
        return 0;
    }
    engine::Debug::SetVerbose(options.verbose);
    std::string error;
    const std::string defaultSettings = (engine::ResourceFolder::root().parent_path() / "settings.json").string();
    if (!engine::Settings::Global().LoadFromCommandLine(argc, argv, defaultSettings, &error) &&
        !engine::Settings::SettingsArgument(argc, argv).empty()) {
        std::fprintf(stderr, "lumo: settings not loaded: %s\n", error.c_str());
        return 2;
    }
    engine::Application::SetProductName("lumo");
    if (!options.dataDir.empty()) {
        engine::Application::SetPersistentDataPath(options.dataDir);
    }
    // Before anything reads or writes the folder: a second game on it would overwrite the saves
    // of the first, each its own way.
    const std::string dataFolder = engine::Application::persistentDataPath();
    engine::FolderLock folderLock;
    switch (folderLock.Take(dataFolder, &error)) {
    case engine::FolderLock::Result::Taken: break;
    case engine::FolderLock::Result::Busy: {
        const std::string line = "the game is already running on the data folder " + dataFolder;
        std::fprintf(stderr, "lumo: %s\n", line.c_str());
        // A scripted picture must not wait for a click. The box says it in the player's language;
        // the folder's path is the terminal's.
        if (!options.headless && options.screenshot.empty()) {
            engine::DesktopMessageBox::ShowError("Lumo", EarlyText("FolderInUse"), EarlyText("KEY_Button_OK"));
        }
        return kStatusFolderInUse;
    }
    case engine::FolderLock::Result::Failed:
        std::fprintf(stderr, "lumo: the data folder %s cannot be locked (%s); a second game on it would not be stopped\n",
                     dataFolder.c_str(), error.c_str());
        break;
    }
    // Said at once rather than at the first save; every save still tries, and the first that
    // goes through says so.
    if (!engine::SafeFile::CanWrite(dataFolder, &error)) {
        const std::string cause = "the data folder " + dataFolder + " cannot be written: " + error;
        std::fprintf(stderr, "lumo: %s; the game keeps trying at every save\n", cause.c_str());
        SaveFailures::FolderFailed(cause);
    }

    RegisterStartupTypes();
    engine::DesktopNativeUtil::Register();
    // Every run plays differently, but the soak: its runs play the same, so its figures compare;
    // tests seed the source themselves.
    if (options.soak) {
        engine::RandomSource::SeedGame(kSoakSeed);
        HttpResultCantainer::SetLockStep(true);
    } else {
        uint64_t seed = 0;
        if (engine::CryptoRandom::Bytes(reinterpret_cast<uint8_t*>(&seed), sizeof seed)) {
            engine::RandomSource::SeedGame(seed);
        }
    }
    engine::DesktopMiCaller::Register();

    std::unique_ptr<engine::Host> host;
    if (!options.screenshot.empty() && options.headless) {
        std::fprintf(stderr, "lumo: --screenshot needs the window; ignoring --headless\n");
        options.headless = false;
    }
    if (!options.screenshot.empty() && options.maxSeconds <= 0.0) {
        options.maxSeconds = 120.0;
    }
    if (!options.headless) {
        engine::DesktopOptions desktop;
        desktop.title = "Lumo";
        if (!options.screenshot.empty()) {
            desktop.windowHeight = desktop.designHeight;  // the picture at the design size
        }
        host = engine::DesktopHost::Create(desktop, error);
        if (!host) {
            if (!options.screenshot.empty()) {
                std::fprintf(stderr, "lumo: no window for the screenshot (%s)\n", error.c_str());
                return 1;
            }
            std::fprintf(stderr, "lumo: no window (%s); running headless\n", error.c_str());
        } else if (options.screenshot.empty()) {
            std::printf("lumo: the window is open%s\n", options.verbose ? "" : " (debug and analytics lines: --verbose)");
            std::fflush(stdout);
        }
    }
    if (!host) {
        engine::HeadlessOptions headless;
        headless.injectClock = false;  // the real wall clock
        if (options.soak) {
            // The soak plays the same every run: its wall clock starts at one fixed instant and
            // moves with the game's frames, not with the machine's clock or load.
            headless.injectClock = true;
            headless.startUtcTicks = kSoakStartUtcTicks;
        }
        headless.dataPath = options.dataDir;
        host = std::make_unique<engine::HeadlessHost>(headless);
    }
    // After the window library's own set-up: a terminal's or a service manager's signal is the
    // player's quit, saves and last upload included, in both hosts.
    engine::QuitSignals::Install();
    std::unique_ptr<app::SoakPlayer> soak;
    if (options.soak) {
        auto* headless = dynamic_cast<engine::HeadlessHost*>(host.get());
        if (!headless) {
            std::fprintf(stderr, "lumo: --soak needs --headless\n");
            return 2;
        }
        soak = std::make_unique<app::SoakPlayer>(*headless);
    }

    // The start-up holds the hall back until the login has had its time (the loading message with
    // a wait in seconds begins it, the resources-finished event ends it); measured apart so that
    // the start-up's own cost shows without it.
    using Clock = std::chrono::steady_clock;
    const auto wallStart = Clock::now();
    bool inHall = false;
    double waitBeganGame = -1.0, waitEndedGame = -1.0;
    Clock::time_point waitBeganWall{}, waitEndedWall{};
    int tag = 0;
    auto& bus = EventManger::Instance();
    bus.Register(EventName::EVENT_GAME_ENTER_HALL, EventFunc::Keyed(&tag, 0, [&inHall](const engine::Args&) {
                     inHall = true;
#if defined(__GLIBC__)
                     // The loading before the hall (tables read, views built, a battle's scene let go) leaves
                     // free pages in the heap: they go back to the system here rather than stay resident.
                     malloc_trim(0);
#endif
                 }));
    bus.Register(EventName::EVENT_GAME_START_LOADING_MESSAGE, EventFunc::Keyed(&tag, 1, [&](const engine::Args& a) {
                     if (a.size() == 3 && waitBeganGame < 0.0) {
                         waitBeganGame = engine::Time::realtimeSinceStartupAsDouble();
                         waitBeganWall = Clock::now();
                     }
                 }));
    bus.Register(EventName::EVENT_LOAD_RESOURCE_FINISHED, EventFunc::Keyed(&tag, 2, [&](const engine::Args&) {
                     waitEndedGame = engine::Time::realtimeSinceStartupAsDouble();
                     waitEndedWall = Clock::now();
                 }));

    if (!engine::SceneManager::LoadSceneImmediate(SceneName::InitScene)) {
        std::fprintf(stderr, "lumo: the first scene \"%s\" is missing\n", SceneName::InitScene);
        return 1;
    }
    int status = 0;
    bool reported = false;
    bool shot = false;
    while (host->Step()) {
        if (options.traceUi && engine::Time::frameCount() % 3 == 0) app::PrintUiTrace(stdout);
        if (soak) soak->Frame();
        if (!options.screenshot.empty() && !shot && HallSettled(inHall)) {
            shot = true;
            std::string why;
            if (engine::Renderer::CaptureScreenshot(options.screenshot, &why)) {
                std::printf("saved the hall to %s\n", options.screenshot.c_str());
                if (!ReportHallMemory(options.rssLimitMb)) status = 1;
            } else {
                std::fprintf(stderr, "lumo: screenshot not saved: %s\n", why.c_str());
                status = 1;
            }
            std::fflush(stdout);
            engine::Application::Quit();
        }
        if (options.exitInHall && inHall && !reported) {
            auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
            const bool waited = waitBeganGame >= 0.0 && waitEndedGame >= waitBeganGame;
            std::printf(
                "entered the hall after %.2f s of game time (%.0f ms wall clock); "
                "login wait %.2f s of game time (%.0f ms wall clock)\n",
                engine::Time::realtimeSinceStartupAsDouble(), ms(Clock::now() - wallStart),
                waited ? waitEndedGame - waitBeganGame : 0.0, waited ? ms(waitEndedWall - waitBeganWall) : 0.0);
            if (!ReportHallMemory(options.rssLimitMb)) status = 1;
            std::fflush(stdout);
            reported = true;
            engine::Application::Quit();
        }
        if (!reported && !shot && options.maxSeconds > 0.0 &&
            engine::Time::realtimeSinceStartupAsDouble() > options.maxSeconds) {
            // A run stopped by the time limit succeeded when it got to the hall.
            if (inHall) {
                std::printf("stopped after %.1f s in the hall\n", options.maxSeconds);
                std::fflush(stdout);
            } else {
                std::fprintf(stderr, "lumo: gave up after %.1f s without entering the hall\n", options.maxSeconds);
                status = 1;
            }
            reported = true;
            engine::Application::Quit();
        }
    }
    FinishRequests();
    // The quit saved last: when its write (or one before that was never redone) failed, the play
    // since the last good save is not on disk.
    if (SaveFailures::Failing()) {
        std::fprintf(stderr, "lumo: the game could not be saved at quit: %s (the last good save is kept)\n",
                     SaveFailures::Cause().c_str());
        if (status == 0) status = kStatusNotSaved;
    }
    // The scenes go while every service still exists, so that their objects end in order.
    engine::Runtime::Reset();
    host.reset();
    return status;
}
