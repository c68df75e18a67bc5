// The record survives the ways a run ends without the hall's own quit: a kill -9 after minutes in
// the hall keeps all but the last save period, and SIGTERM, SIGINT and SIGHUP end the game as a
// quit (saved, status 0), in the test world and in the game's executable.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/bridge/DesktopNativeUtil.h"
#include "engine/data/DateTime.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/QuitSignals.h"

#include "e2e_Saves.h"
#include "e2e_Shell.h"
#include "tests/support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr double kTicksPerSecond = 1e7;
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;

/// Seconds since 1970 of the test world's injected UTC clock.
double WorldUtcSeconds(gametest::GameWorld& world)
{
    return static_cast<double>(world.host().utcNowTicks() - kUnixEpochTicks) / kTicksPerSecond;
}

double GoldOf(const Json& rec)
{
    return rec.is_object() ? std::stod(rec.value("GoldStr", "0")) : -1.0;
}

/// One second of the child's play: the time on the world's clock and the gold held.
struct Sample {
    double utc;
    double gold;
};

TEST(SaveWhileRunning, AKillNineInTheHallLosesAtMostTheLastSavePeriod)
{
    // Minutes in the hall, then the process is killed at once; the parent reads what is on disk.
    const double kHallSeconds = 150.0;
    const std::string name = "kill9-" + std::to_string(::getpid());
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        gametest::WorldOptions options = gametest::WithoutPeer();
        options.dataName = name;
        gametest::GameWorld world(options);
        if (!world.BootToHall()) ::_exit(3);
        world.FinishFirstRunGuide();
        std::vector<Sample> samples;
        for (int s = 0; s < static_cast<int>(kHallSeconds); ++s) {
            world.RunSeconds(1.0);
            samples.push_back({WorldUtcSeconds(world), GameDB::Instance().PlayerBaseProxy->RealGold().ToDouble()});
        }
        const ssize_t bytes = static_cast<ssize_t>(samples.size() * sizeof(Sample));
        if (::write(pipeFds[1], samples.data(), static_cast<size_t>(bytes)) != bytes) ::_exit(4);
        ::close(pipeFds[1]);
        std::raise(SIGKILL);
    }
    ::close(pipeFds[1]);
    std::vector<Sample> samples(static_cast<size_t>(kHallSeconds));
    size_t got = 0;
    const size_t want = samples.size() * sizeof(Sample);
    while (got < want) {
        const ssize_t n = ::read(pipeFds[0], reinterpret_cast<char*>(samples.data()) + got, want - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    ASSERT_EQ(got, want);

    const fs::path folder = fs::temp_directory_path() / "lumo-world" / name;
    const Json rec = e2etest::SavedRecord(folder, u"wrldk");
    ASSERT_TRUE(rec.is_object()) << "no readable save after the kill";
    const Sample& last = samples.back();
    // The hall earned meanwhile, or the test proves nothing.
    ASSERT_GT(last.gold, samples.front().gold);
    // What the save holds is at least what the player had one period (30 s) and a second before the kill.
    const Sample& periodAgo = samples[samples.size() - 32];
    EXPECT_GE(GoldOf(rec), periodAgo.gold) << "saved " << rec.value("GoldStr", "") << ", held " << last.gold;
    EXPECT_GE(rec.value("PrevActiveTime", 0.0), last.utc - 31.0);
    EXPECT_LE(rec.value("PrevActiveTime", 0.0), last.utc + 0.5);
    std::error_code ec;
    fs::remove_all(folder, ec);
}

/// The signals a terminal or a service manager sends.
struct QuitSignal {
    int number;
    const char* name;
};
constexpr QuitSignal kQuitSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

TEST(SaveWhileRunning, EachQuitSignalEndsTheRunAsAQuitThatSaves)
{
    for (const QuitSignal& sig : kQuitSignals) {
        SCOPED_TRACE(sig.name);
        gametest::GameWorld world(gametest::WithoutPeer());
        ASSERT_TRUE(world.BootToHall());
        world.FinishFirstRunGuide();
        // Well inside the first save period: only the quit can have written what follows.
        ASSERT_TRUE(world.RunSeconds(5.0));
        PlayerBaseProxy& base = *GameDB::Instance().PlayerBaseProxy;
        base.AddGold(engine::Decimal(777), false);
        const std::string gold = ClientDataManager::Instance().SimpleData->GoldStr;
        engine::QuitSignals::Install();
        std::raise(sig.number);
        world.RunFrames(1);
        EXPECT_TRUE(world.host().quit());
        const Json rec = e2etest::SavedRecord(world.dataDir(), u"wrldk");
        ASSERT_TRUE(rec.is_object());
        EXPECT_EQ(rec.value("GoldStr", ""), gold);
        EXPECT_EQ(rec.value("GuideStep", 0), 5);
        EXPECT_NEAR(rec.value("PrevActiveTime", 0.0), WorldUtcSeconds(world), 1.0);
        engine::QuitSignals::ResetForTests();
    }
}

TEST(SaveWhileRunning, OneRescheduleOfTheRemindersWritesTheirListOnce)
{
    gametest::GameWorld world(gametest::WithoutPeer());
    const int before = engine::DesktopNativeUtil::NotifyFileWrites();
    ASSERT_TRUE(world.BootToHall());
    // The hall's entry schedules the sign-in reminders of seven days and the offline one.
    EXPECT_EQ(engine::DesktopNativeUtil::NotifyFileWrites() - before, 1);
    EXPECT_EQ(engine::DesktopNativeUtil::LoadNotifications().size(), 8u);
}

#ifdef GAME_TEST_HAS_GAME
TEST(SaveWhileRunning, TheGameExecutableQuitsNormallyOnEachQuitSignal)
{
    const fs::path root = fs::temp_directory_path() / ("lumo-e2e-signal-" + std::to_string(::getpid()));
    for (const QuitSignal& sig : kQuitSignals) {
        SCOPED_TRACE(sig.name);
        fs::remove_all(root);
        fs::create_directories(root);
        const fs::path log = root / "run.log";
        const std::string game = buildpaths::GameBinary().string();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::setenv("LUMO_SERVERURL_DIS_BELVANE", "http://127.0.0.1:9/server/", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            const std::string data = (root / "game").string();
            ::execl(game.c_str(), game.c_str(), "--headless", "--data", data.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // In the hall (its entry saved), then the signal; the quit saves again.
        const bool inHall = e2etest::WaitForHallSave(root / "game");
        const auto savedBefore = fs::last_write_time(root / "game" / "player.data");
        ::kill(child, sig.number);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(inHall) << "the game did not save in the hall: " << e2etest::ReadBytes(log);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << e2etest::ReadBytes(log);
        }
        const Json rec = e2etest::SavedRecord(root / "game", u"qzmvk");
        ASSERT_TRUE(rec.is_object());
        // The hall's stamp is only written by a save in the hall.
        EXPECT_GT(rec.value("PrevActiveTime", 0.0), 0.0);
        EXPECT_GT(fs::last_write_time(root / "game" / "player.data"), savedBefore) << "the quit did not save";
    }
    fs::remove_all(root);
}
#endif

}  // namespace
