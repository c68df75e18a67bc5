// Quit signals that come in a burst: a terminal that hangs up twice, a service manager that follows
// SIGHUP with SIGTERM, and `timeout`, which signals the game and then its whole process group. The
// second signal comes while the first one's quit is still pending (or, from `timeout`, at the same
// moment, taken by another of the game's threads); the game must still end as a quit that saves,
// with status 0. A third signal ends the process at once. The game is signalled once it is in the
// hall (its save there shows it), whatever time that takes.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/QuitSignals.h"

#include "e2e_Saves.h"
#include "e2e_Shell.h"
#include "tests/support/BuildPaths.h"

namespace {

TEST(QuitSignalBurst, TheSecondSignalIsIgnoredAndTheThirdEndsTheProcessAtOnce)
{
    struct Case {
        int signals;
        bool ends;
    };
    for (const Case c : {Case{1, false}, Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.signals);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::QuitSignals::Install();
            for (int i = 0; i < c.signals; ++i) std::raise(SIGHUP);
            // Still here: the quit is pending, as the first signal asked.
            ::_exit(engine::QuitSignals::Pending() == SIGHUP ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.ends) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << "status " << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
    }
}

}  // namespace

#ifdef GAME_TEST_HAS_GAME
namespace {

namespace fs = std::filesystem;

/// When the save was last written.
fs::file_time_type SavedAt(const fs::path& data)
{
    std::error_code ec;
    return fs::last_write_time(data / "player.data", ec);
}

/// Starts argv with its output in log, nobody listening at the server address.
pid_t Launch(const std::vector<std::string>& argv, const fs::path& log)
{
    const pid_t child = ::fork();
    if (child != 0) return child;
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::setenv("LUMO_SERVERURL_DIS_BELVANE", "http://127.0.0.1:9/server/", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

/// How the run ended, as a text the failure shows.
std::string Ending(int status)
{
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

struct Burst {
    const char* name;
    std::vector<int> signals;  // 5 ms apart: the first one is taken, the quit is not yet run
};

TEST(QuitSignalBurst, TwoSignalsBeforeTheQuitRanStillEndAsAQuitThatSaves)
{
    const fs::path root = fs::temp_directory_path() / ("lumo-e2e-burst-" + std::to_string(::getpid()));
    const Burst bursts[] = {{"SIGHUP twice", {SIGHUP, SIGHUP}}, {"SIGHUP then SIGTERM", {SIGHUP, SIGTERM}}};
    for (const Burst& burst : bursts) {
        SCOPED_TRACE(burst.name);
        fs::remove_all(root);
        fs::create_directories(root);
        const fs::path log = root / "run.log";
        const fs::path data = root / "game";
        const pid_t child =
            Launch({buildpaths::GameBinary().string(), "--headless", "--verbose", "--data", data.string()}, log);
        ASSERT_GT(child, 0);
        const bool inHall = e2etest::WaitForHallSave(data);
        const auto savedBefore = SavedAt(data);
        for (size_t i = 0; i < burst.signals.size(); ++i) {
            if (i > 0) ::usleep(5000);
            ::kill(child, burst.signals[i]);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(inHall) << "the game did not save in the hall: " << e2etest::ReadBytes(log);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Ending(status);
        EXPECT_GT(e2etest::SavedHallStamp(data), 0.0) << "no save from the hall";
        EXPECT_GT(SavedAt(data), savedBefore) << "the quit did not save";
    }
    fs::remove_all(root);
}

TEST(QuitSignalBurst, TimeoutsSignalToTheGameAndItsGroupEndsAsAQuitThatSaves)
{
    const fs::path root = fs::temp_directory_path() / ("lumo-e2e-timeout-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path log = root / "run.log";
    const fs::path data = root / "game";
    // A TERM that `timeout` receives goes on to the game and then to its whole group, as when its
    // time runs out; its own limit only ends a game that hangs. (A limit chosen to fall in the
    // hall was a guess at the start-up's speed.)
    const pid_t child = Launch({"timeout", "--preserve-status", "-s", "TERM", "1200", buildpaths::GameBinary().string(),
                                "--headless", "--verbose", "--data", data.string()},
                               log);
    ASSERT_GT(child, 0);
    const bool inHall = e2etest::WaitForHallSave(data);
    const auto savedBefore = SavedAt(data);
    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string output = e2etest::ReadBytes(log);
    ASSERT_TRUE(inHall) << "the game did not save in the hall: " << output;
    // With --preserve-status, timeout ends as the game did.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Ending(status) << "\n" << output;
    EXPECT_GT(e2etest::SavedHallStamp(data), 0.0) << "no save from the hall";
    EXPECT_GT(SavedAt(data), savedBefore) << "the quit did not save";
    fs::remove_all(root);
}

}  // namespace
#endif
