// The player's data folder under trouble, through the game's executable started as real processes
// on one folder: a second start while a game runs there, a disk that refuses every write, save
// paths that are not files; and, in the test world, saves that fail and then succeed again as the
// player sees them in the hall.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/startup/Main.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/core/Application.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/text/Text.h"
#include "framework/services/Log.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/windows/MessageCloseWin.h"
#include "framework/util/LanguageUtil.h"
#include "framework/util/StorageUtil.h"

#include "e2e_Shell.h"
#include "tests/support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

/// Makes this test process unable to write a single byte to any file, also as root (for whom a
/// folder's rights change nothing): a file-size limit of 0, so that every write fails with "File
/// too large" as on a full disk. Pipes and folders are not limited. The signal of a write past the
/// limit is ignored as the game's executable ignores it itself (this process is not the
/// executable: its main never ran).
void ForbidFileWrites()
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit none{0, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &none);
}

/// A file-size limit as a shell's `ulimit -f` sets it in a process about to start the game: the
/// signal of a write past it at its default, which ends a process that does not ignore it.
void LimitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{bytes, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

void AllowFileWrites()
{
    rlimit any{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &any);
}

struct RunResult {
    int status = -1;  ///< the exit status; -1 when it did not exit normally
    std::string output;
};

/// Runs the game to its end with its output and errors through a pipe (no file the game writes
/// to, so a limit on its files cannot cut the output short). A run that has not ended after
/// 600 s is hung (a start-up takes seconds, minutes under the sanitizers on a loaded machine): it is
/// killed and says so in its output.
RunResult RunGame(const std::vector<std::string>& args, std::optional<rlim_t> fileSizeLimit = std::nullopt)
{
    RunResult result;
    int fds[2];
    if (::pipe(fds) != 0) return result;
    const std::string game = buildpaths::GameBinary().string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[1]);
        // No message box may wait for a click where there is no one to give it.
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        if (fileSizeLimit) LimitFileSize(*fileSizeLimit);
        std::vector<char*> argv{const_cast<char*>(game.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(game.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    const auto end = Clock::now() + std::chrono::seconds(600);
    pollfd p{fds[0], POLLIN, 0};
    bool killed = false;
    for (;;) {
        if (Clock::now() > end && !killed) {
            ::kill(child, SIGKILL);
            killed = true;
        }
        if (::poll(&p, 1, 200) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        result.output.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (killed) result.output += "\n[the test killed the game: no end after 600 s]\n";
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

/// Starts the game in the background with its output in log.
pid_t StartGame(const std::vector<std::string>& args, const fs::path& log)
{
    const std::string game = buildpaths::GameBinary().string();
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        std::vector<char*> argv{const_cast<char*>(game.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(game.c_str(), argv.data());
        ::_exit(127);
    }
    return child;
}

/// What a folder holds: each entry's type, bytes (regular files) and change time in nanoseconds.
struct Entry {
    mode_t type = 0;
    std::string bytes;
    long long mtimeNs = 0;
    bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<std::string, Entry>;

Snapshot Snap(const fs::path& folder)
{
    Snapshot snap;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        struct stat st {};
        if (::lstat(item.path().c_str(), &st) != 0) continue;
        Entry& e = snap[item.path().filename().string()];
        e.type = st.st_mode & S_IFMT;
        e.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        if (S_ISREG(st.st_mode)) e.bytes = e2etest::ReadBytes(item.path());
    }
    return snap;
}

std::string Describe(const Snapshot& snap)
{
    std::string text;
    for (const auto& [name, e] : snap) {
        text += name + " (" + std::to_string(e.bytes.size()) + " bytes, mtime " + std::to_string(e.mtimeNs) + ")\n";
    }
    return text;
}

/// A process id that no process holds: a child that has ended and been reaped.
pid_t EndedPid()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

class DataFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        mRoot = fs::temp_directory_path() / ("lumo-e2e-folder-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
        // Offline: the server address leads nowhere.
        ::setenv("LUMO_SERVERURL_DIS_BELVANE", "http://127.0.0.1:9/server/", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(mRoot, ec);
    }

    fs::path Data() const { return mRoot / "game"; }
    std::vector<std::string> ToTheHall(std::vector<std::string> extra = {}) const
    {
        std::vector<std::string> args{"--exit-in-hall", "--max-seconds", "60", "--data", Data().string()};
        args.insert(args.begin(), extra.begin(), extra.end());
        return args;
    }

    fs::path mRoot;
};

TEST_F(DataFolder, ASecondStartOnAFolderInUseWritesNothingSaysSoAndExitsNonZero)
{
    const fs::path log = mRoot / "first.log";
    const pid_t first = StartGame({"--headless", "--verbose", "--data", Data().string()}, log);
    ASSERT_GT(first, 0);
    // Its start-up done and its record written (a start-up is work a loaded machine slows).
    ASSERT_TRUE(e2etest::WaitForText(log, "Init Complete", 600)) << e2etest::ReadBytes(log);
    for (int i = 0; i < 600 * 20 && !fs::exists(Data() / "player.data"); ++i) ::usleep(50 * 1000);
    // Held still while the second starts, so that every change in the folder is the second's.
    ::kill(first, SIGSTOP);
    const Snapshot before = Snap(Data());
    ASSERT_TRUE(before.count("player.data")) << Describe(before);

    struct Case {
        const char* name;
        std::vector<std::string> extra;
    };
    // In the window the message box cannot show without a display: the line still comes.
    const Case cases[] = {{"headless", {"--headless"}}, {"window", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult second = RunGame(ToTheHall(c.extra));
        EXPECT_EQ(second.status, 3) << second.output;
        EXPECT_EQ(Count(second.output, "the game is already running on the data folder " + Data().string()), 1)
            << second.output;
        EXPECT_EQ(second.output.find("entered the hall"), std::string::npos) << second.output;
        const Snapshot after = Snap(Data());
        EXPECT_TRUE(after == before) << "before:\n" << Describe(before) << "after:\n" << Describe(after);
    }

    // A kill leaves no lock behind, and the next start clears what writes cut short by a kill left,
    // under the names of old builds and of ended processes.
    ::kill(first, SIGKILL);
    ::kill(first, SIGCONT);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    const std::string ended = std::to_string(EndedPid());
    const std::vector<std::string> leftovers = {"player.data.tmp", "player.data.tmp." + ended,
                                                "playerLocal.data.tmp." + ended, "device.id.tmp." + ended,
                                                "notifications.json.tmp." + ended};
    for (const std::string& name : leftovers) std::ofstream(Data() / name) << "cut short";
    const RunResult next = RunGame(ToTheHall({"--headless"}));
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_NE(next.output.find("entered the hall"), std::string::npos) << next.output;
    for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(Data() / name)) << name;
}

TEST_F(DataFolder, AFileSizeLimitFailsTheSavesItRefusesAsAFullDiskAndTheQuitExitsNonZero)
{
    RunResult good = RunGame(ToTheHall({"--headless"}));
    ASSERT_EQ(good.status, 0) << good.output;
    const Snapshot saved = Snap(Data());
    ASSERT_TRUE(saved.count("player.data") && saved.count("playerLocal.data")) << Describe(saved);

    struct Case {
        const char* name;
        rlim_t limit;
        bool toldAtStart;               ///< the folder check's probe is refused too
        std::vector<std::string> kept;  ///< saves longer than the limit: each as it was
    };
    // No byte at all (a full disk, also for root), and `ulimit -f 1`: the short files still fit,
    // the record and the reminders' list do not, and their writes are cut off in the middle.
    const Case cases[] = {
        {"no byte", 0, true, {"player.data", "playerLocal.data", "notifications.json"}},
        {"ulimit -f 1", 1024, false, {"player.data", "notifications.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : c.kept) ASSERT_GT(saved.at(name).bytes.size(), c.limit) << name;
        const RunResult full = RunGame(ToTheHall({"--headless"}), c.limit);
        // Said at once, before anything else the start-up prints.
        const size_t told = full.output.find("the data folder " + Data().string() + " cannot be written");
        if (c.toldAtStart) {
            EXPECT_NE(told, std::string::npos) << full.output;
            EXPECT_LT(told, full.output.find("entered the hall")) << full.output;
        }
        // The play goes on to the hall; every save that fails is an error with its cause.
        EXPECT_NE(full.output.find("entered the hall"), std::string::npos) << full.output;
        EXPECT_NE(full.output.find("[error] StorageUtil Save " + (Data() / "player.data").string() + ": File too large"),
                  std::string::npos)
            << full.output;
        // The quit's save failed: its cause, and a status that is not success (not a signal).
        EXPECT_NE(full.output.find("lumo: the game could not be saved at quit: "), std::string::npos) << full.output;
        EXPECT_EQ(full.status, 4) << full.output;
        // The last good saves are as they were, and no temporary is left.
        const Snapshot after = Snap(Data());
        for (const std::string& name : c.kept) {
            ASSERT_TRUE(after.count(name)) << name;
            EXPECT_TRUE(after.at(name) == saved.at(name)) << name;
        }
        for (const auto& [name, entry] : after) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

TEST_F(DataFolder, SavePathsThatAreNotFilesAreSetAsideAndTheStartReachesTheHall)
{
    // Every file the game reads from its folder at start, each a named pipe that no one writes:
    // opened for reading the ordinary way, each would hold the start-up for ever.
    const char* const names[] = {"player.data", "playerLocal.data", "device.id", "notifications.json"};
    fs::create_directories(Data());
    for (const char* name : names) ASSERT_EQ(::mkfifo((Data() / name).c_str(), 0600), 0) << name;

    const RunResult run = RunGame(ToTheHall({"--headless"}));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("entered the hall"), std::string::npos) << run.output;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        struct stat st {};
        ASSERT_EQ(::lstat((Data() / (std::string(name) + ".bad")).c_str(), &st), 0) << "set aside";
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        ASSERT_EQ(::lstat((Data() / name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "written anew";
    }
}

TEST_F(DataFolder, AnOutputNoOneReadsAnyMoreStopsNeitherThePlayNorItsSaves)
{
    // The game's terminal goes to a pipe whose reader has gone (a `lumo | head` that has had its
    // lines, a log viewer closed): every line written then fails, by default with a signal that ends
    // the process.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string game = buildpaths::GameBinary().string();
    const std::vector<std::string> args = ToTheHall({"--headless", "--verbose"});
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[1]);
        std::signal(SIGPIPE, SIG_DFL);
        std::vector<char*> argv{const_cast<char*>(game.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(game.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[0]);
    ::close(fds[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    EXPECT_TRUE(fs::exists(Data() / "player.data")) << Describe(Snap(Data()));
}

/// The text of the hall's message box while it shows, "" otherwise.
std::string ShownMessage()
{
    MessageCloseWin* box = PanelManager::Find<MessageCloseWin>();
    if (!box || !box->IsActive()) return {};
    MessageCloseBhvr* view = box->mUIResView();
    engine::Text* text = view ? view->ConentText.Get() : nullptr;
    return text ? text->text() : std::string();
}

TEST(DataFolderInTheHall, FailingSavesAreToldOnceAndTheirRecoveryToo)
{
    gametest::GameWorld world(gametest::WithoutPeer());
    ASSERT_TRUE(world.BootToHall());
    world.FinishFirstRunGuide();
    std::vector<std::string> errors;
    Log::SetSink([&](LogType kind, const std::string& line, const engine::Object*) {
        if (kind == LogType::Error) errors.push_back(line);
    });
    PlayerBaseProxy& base = *GameDB::Instance().PlayerBaseProxy;
    const fs::path save = world.dataDir() / "player.data";
    // Each focus loss saves: `refused` makes the disk refuse every write meanwhile.
    auto loseFocus = [&](bool refused) {
        base.AddGold(engine::Decimal(100), false);
        if (refused) ForbidFileWrites();
        world.host().SetFocus(false);
        world.RunFrames(1);
        AllowFileWrites();
        world.host().SetFocus(true);
        world.RunFrames(1);
    };
    loseFocus(false);
    const std::string good = e2etest::ReadBytes(save);
    ASSERT_FALSE(good.empty());
    ASSERT_EQ(ShownMessage(), "");

    loseFocus(true);
    ASSERT_TRUE(world.RunUntil([] { return !ShownMessage().empty(); }, 120, "the message of the failed save"));
    // The player's own language: that the save failed, why, and that the game keeps trying (the
    // system's English words for the cause are for the terminal).
    std::string told = LanguageUtil::GetLanguage("SaveFailed");
    ASSERT_NE(told.find("{0}"), std::string::npos) << told;
    told.replace(told.find("{0}"), 3, LanguageUtil::GetLanguage("SaveCauseTooLarge"));
    EXPECT_EQ(ShownMessage(), told);
    EXPECT_EQ(e2etest::ReadBytes(save), good) << "the last good save is kept";
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("File too large"), std::string::npos) << errors.front();
    ASSERT_TRUE(world.Tap("MessageClose/Panel/ConfirmButton"));
    ASSERT_TRUE(world.RunUntil([] { return ShownMessage().empty(); }, 120, "the box closed"));

    // Still failing: tried again (another error), but the player was told already.
    const size_t errorsBefore = errors.size();
    loseFocus(true);
    world.RunFrames(60);
    EXPECT_GT(errors.size(), errorsBefore);
    EXPECT_EQ(ShownMessage(), "") << "told once per run of failures";
    EXPECT_EQ(e2etest::ReadBytes(save), good);

    // The disk takes writes again: the next save goes through and says so.
    loseFocus(false);
    ASSERT_TRUE(world.RunUntil([] { return !ShownMessage().empty(); }, 120, "the message of the good save"));
    EXPECT_EQ(ShownMessage(), LanguageUtil::GetLanguage("SaveRecovered"));
    EXPECT_NE(e2etest::ReadBytes(save), good);
    ASSERT_TRUE(world.Tap("MessageClose/Panel/ConfirmButton"));
    ASSERT_TRUE(world.RunUntil([] { return ShownMessage().empty(); }, 120, "the box closed"));
    loseFocus(false);
    world.RunFrames(60);
    EXPECT_EQ(ShownMessage(), "") << "a good save after good saves says nothing";
    Log::SetSink(nullptr);
}

/// The gold of the record in "player.data" as the next start would read it; "" when unreadable.
std::string SavedGold()
{
    const StorageReadResult read = StorageUtil::Read(ClientDataManager::FileName);
    if (read.status != StorageReadStatus::Ok) return {};
    const nlohmann::json doc = nlohmann::json::parse(read.text, nullptr, false);
    if (!doc.is_object() || !doc.contains("PlayerData")) return {};
    return doc["PlayerData"].value("GoldStr", std::string());
}

TEST(DataFolderInTheHall, APeriodicSaveThatFailedIsWrittenByTheNextOnceTheDiskTakesWritesAgain)
{
    gametest::GameWorld world(gametest::WithoutPeer());
    ASSERT_TRUE(world.BootToHall());
    world.FinishFirstRunGuide();
    PlayerBaseProxy& base = *GameDB::Instance().PlayerBaseProxy;
    // Real time passes the save period; the next frames are the game's own, with their save.
    auto periodicSave = [&] {
        world.host().AdvanceClock(Main::SavePeriodSeconds + 1.0);
        world.RunFrames(2);
    };
    periodicSave();
    // The device's clock set back an hour (a player's correction, a zone's change): the record's
    // last-active stamp, which never moves back, stands still from here on, so a period in which
    // the player does nothing changes nothing in the record.
    world.host().SetUtcNowTicks(world.host().utcNowTicks() - 3600LL * 10000000LL);
    periodicSave();
    const std::string still = e2etest::ReadBytes(world.dataDir() / "player.data");
    periodicSave();
    ASSERT_EQ(e2etest::ReadBytes(world.dataDir() / "player.data"), still) << "a period without play wrote nothing new";
    const std::string before = SavedGold();
    ASSERT_FALSE(before.empty());

    // A change, and the period's save refused by the disk.
    base.AddGold(engine::Decimal(100), false);
    const std::string played = base.RealGold().ToString();
    ASSERT_NE(played, before);
    ForbidFileWrites();
    periodicSave();
    AllowFileWrites();
    EXPECT_EQ(SavedGold(), before) << "the refused save wrote nothing";

    // The space is back and nothing changed since: the next period still writes what the disk
    // refused, or a kill would lose it.
    ASSERT_EQ(base.RealGold().ToString(), played);
    periodicSave();
    EXPECT_EQ(SavedGold(), played);
}

}  // namespace
