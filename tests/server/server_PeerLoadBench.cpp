// Two thousand players on the lumo_server program at once, each on a connection and a loopback
// address of its own: each logs in and creates its record, then uploads, every 10 to 30 s as the
// game does, or as soon as its last upload is answered, while one more player reads a leaderboard
// beside them. Beside it, in the same run and the same folder, the disk's own pace: one synced
// SQLite commit at a time. ctest runs each for a few seconds; PEER_LOAD_SECONDS=120 runs them for
// two minutes (server/README.md keeps those figures), PEER_LOAD_PLAYERS sets the players.

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <condition_variable>
#include <mutex>

#include <benchmark/benchmark.h>

#include "tests/server/PeerProcess.h"
#include "tests/server/TestClient.h"

using servertest::Json;
using servertest::PeerProcess;
using servertest::TestClient;

namespace {

using Clock = std::chrono::steady_clock;

int Players()
{
    const char* text = std::getenv("PEER_LOAD_PLAYERS");
    const int players = text != nullptr ? std::atoi(text) : 0;
    return players > 0 ? std::min(players, 60000) : 2000;
}

double LoadSeconds()
{
    const char* text = std::getenv("PEER_LOAD_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 3.0;
}

double LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = 0.0;
    in >> load;
    return load;
}

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The value below which the given share of the sorted samples lies.
double Percentile(const std::vector<double>& sorted, double share)
{
    if (sorted.empty()) {
        return 0.0;
    }
    const auto index = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

// Commits per second of one writer that commits one small record change at a time, synced as the
// peer syncs (write-ahead log, synchronous=FULL), in a database of its own in the given folder.
double BaselineCommitsPerSecond(const std::filesystem::path& dir, double seconds)
{
    const std::string path = (dir / "baseline.db").string();
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return 0.0;
    }
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE IF NOT EXISTS players(uid INTEGER PRIMARY KEY, record TEXT NOT NULL);"
                 "WITH RECURSIVE n(uid) AS (SELECT 1 UNION ALL SELECT uid + 1 FROM n WHERE uid < 200) "
                 "INSERT OR IGNORE INTO players(uid, record) SELECT uid, '{\"CharLevel\":1,\"GoldStr\":\"0\"}' FROM n;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE players SET record = json_patch(record, ?1) WHERE uid = ?2", -1, &update, nullptr);
    int64_t commits = 0;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
        const std::string patch = "{\"GoldStr\":\"" + std::to_string(commits) + "\"}";
        sqlite3_bind_text(update, 1, patch.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 2, 1 + commits % 200);
        if (sqlite3_step(update) == SQLITE_DONE) {
            ++commits;
        }
        sqlite3_reset(update);
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    sqlite3_finalize(update);
    sqlite3_close(db);
    return static_cast<double>(commits) / elapsed;
}

struct PlayerRun {
    std::vector<double> uploadMs;    // of the uploads answered with 200
    double loginMs = 0.0;            // LOGIN and CREATE, before the load
    int64_t answered = 0;            // replies with code 200 during the load
    std::map<int, int64_t> refused;  // other codes
    int64_t failed = 0;              // no reply
};

void RunPlayers(benchmark::State& state, bool paced)
{
    const double seconds = LoadSeconds();
    const int players = Players();
    PeerProcess peer;
    if (!peer.Start()) {
        state.SkipWithError("lumo_server did not start");
        return;
    }
    const long startKiB = peer.PeakKiB();
    const double loadBefore = LoadAverage();
    const double baselineSeconds = std::max(0.5, seconds / 12.0);
    const double baselineBefore = BaselineCommitsPerSecond(peer.dir(), baselineSeconds);

    std::vector<PlayerRun> runs(static_cast<std::size_t>(players));
    std::vector<double> readMs;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    std::mutex stopMutex;
    std::condition_variable stopped;
    Clock::time_point start;
    Clock::time_point end;
    std::vector<std::thread> threads;
    for (int p = 0; p < players; ++p) {
        threads.emplace_back([&, p] {
            PlayerRun& run = runs[static_cast<std::size_t>(p)];
            TestClient client(peer.port(), "/server/", "load-player-" + std::to_string(p));
            client.StampAsTheGame();
            // Players on machines of their own (one address holds only a 128th of the slots).
            client.ConnectFrom("127.1." + std::to_string(p / 250) + "." + std::to_string(1 + p % 250));
            auto count = [&run](const Json& reply) {
                if (reply.contains("transport")) {
                    ++run.failed;
                } else if (reply.value("code", 0) == 200) {
                    ++run.answered;
                } else {
                    ++run.refused[reply.value("code", 0)];
                }
                return reply.value("code", 0) == 200;
            };
            // Logged in with a record before the load, all at once.
            const auto loginSent = Clock::now();
            const bool in =
                count(client.Login()) &&
                count(client.Send("CREATE", {{"Uid", 0}, {"CharLevel", 1}, {"CharName", "load"}, {"GoldStr", "0"}}));
            run.loginMs = Milliseconds(Clock::now() - loginSent);
            run.answered = 0;
            ++ready;
            if (!in) {
                return;
            }
            while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            run.uploadMs.reserve(static_cast<std::size_t>(seconds * (paced ? 0.2 : 200)));
            std::mt19937 random(static_cast<unsigned>(p));
            std::uniform_int_distribution<int> pause(10000, 30000);
            // The first upload at a random moment of a pause, as players who started before.
            auto next = Clock::now() + std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 30000)(random));
            for (int64_t n = 1; !stop; ++n) {
                if (paced) {
                    std::unique_lock lock(stopMutex);
                    if (stopped.wait_until(lock, next, [&stop] { return stop.load(); })) {
                        break;
                    }
                    next += std::chrono::milliseconds(pause(random));
                }
                const auto sent = Clock::now();
                Json reply = client.Send("UPLOAD", {{"Uid", 0},
                                                    {"CharExpStr", std::to_string(n * 7)},
                                                    {"GoldStr", std::to_string(n * 1000)},
                                                    {"TotalGoldStr", std::to_string(n * 1500)},
                                                    {"Gem", n},
                                                    {"PrevActiveTime", 1714567890.5 + static_cast<double>(n)}});
                if (reply.contains("transport")) {
                    // The peer closed the kept-alive connection (idle past its allowance) as this
                    // went out: the game's transport sends it again on a new one, as HTTP clients
                    // do, and the same signature gets the first reply if the first one arrived.
                    reply = client.Resend();
                }
                const double ms = Milliseconds(Clock::now() - sent);
                if (count(reply)) {
                    run.uploadMs.push_back(ms);
                }
            }
        });
    }
    // A bystander reads the stage board every 20 ms the whole time.
    threads.emplace_back([&] {
        TestClient client(peer.port(), "/server/", "load-reader");
        client.ConnectFrom("127.0.2.1");
        client.Login();
        while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (!stop) {
            const auto sent = Clock::now();
            client.Send("GET_RANK", {{"rankType", 2}, {"top", 50}});
            readMs.push_back(Milliseconds(Clock::now() - sent));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    while (ready < players) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const long connectedKiB = peer.PeakKiB();

    for (auto _ : state) {
        start = Clock::now();
        go = true;
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        {
            std::lock_guard lock(stopMutex);
            stop = true;
        }
        stopped.notify_all();
        for (auto& thread : threads) thread.join();
        end = Clock::now();
    }
    const long peakKiB = peer.PeakKiB();
    const double baselineAfter = BaselineCommitsPerSecond(peer.dir(), baselineSeconds);
    const double loadAfter = LoadAverage();

    std::vector<double> uploads;
    std::vector<double> logins;
    int64_t answered = 0;
    std::map<int, int64_t> refusedByCode;
    int64_t refused = 0;
    int64_t failed = 0;
    for (const PlayerRun& run : runs) {
        uploads.insert(uploads.end(), run.uploadMs.begin(), run.uploadMs.end());
        logins.push_back(run.loginMs);
        answered += run.answered;
        for (const auto& [code, count] : run.refused) {
            refusedByCode[code] += count;
            refused += count;
        }
        failed += run.failed;
    }
    std::string refusals;
    for (const auto& [code, count] : refusedByCode) {
        refusals += " " + std::to_string(count) + " x " + std::to_string(code);
    }
    std::sort(uploads.begin(), uploads.end());
    std::sort(logins.begin(), logins.end());
    std::sort(readMs.begin(), readMs.end());
    const double elapsed = std::chrono::duration<double>(end - start).count();
    const double perSecond = static_cast<double>(answered) / elapsed;
    const double baseline = (baselineBefore + baselineAfter) / 2.0;
    std::printf("%d players, %s, for %.0f s (load average %.1f before, %.1f after)\n", players,
                paced ? "an upload every 10 to 30 s" : "uploads as fast as answered", seconds, loadBefore, loadAfter);
    std::printf("  all logging in at once, LOGIN + CREATE ms: p50 %.1f  p99 %.1f  max %.1f\n", Percentile(logins, 0.5),
                Percentile(logins, 0.99), logins.empty() ? 0.0 : logins.back());
    std::printf("  answered %.0f requests/s (%lld uploads), refused %lld%s, no reply %lld\n", perSecond,
                static_cast<long long>(uploads.size()), static_cast<long long>(refused), refusals.c_str(),
                static_cast<long long>(failed));
    std::printf("  answered UPLOAD ms: p50 %.1f  p99 %.1f  max %.1f\n", Percentile(uploads, 0.5), Percentile(uploads, 0.99),
                uploads.empty() ? 0.0 : uploads.back());
    std::printf("  bystander GET_RANK ms: p50 %.1f  p99 %.1f  max %.1f\n", Percentile(readMs, 0.5), Percentile(readMs, 0.99),
                readMs.empty() ? 0.0 : readMs.back());
    const double perPlayerKiB = static_cast<double>(connectedKiB - startKiB) / players;
    std::printf("  peer peak RSS %.1f MiB (%.1f MiB at start, %.1f with every player connected: %.1f KiB a player)\n",
                static_cast<double>(peakKiB) / 1024.0, static_cast<double>(startKiB) / 1024.0,
                static_cast<double>(connectedKiB) / 1024.0, perPlayerKiB);
    std::printf("  baseline, one synced commit at a time: %.0f commits/s (%.0f before, %.0f after)\n", baseline,
                baselineBefore, baselineAfter);
    std::printf("  requests/s over baseline commits/s: %.2f\n", baseline > 0 ? perSecond / baseline : 0.0);
    std::fflush(stdout);

    state.counters["requests_per_s"] = perSecond;
    state.counters["upload_p50_ms"] = Percentile(uploads, 0.5);
    state.counters["upload_p99_ms"] = Percentile(uploads, 0.99);
    state.counters["upload_max_ms"] = uploads.empty() ? 0.0 : uploads.back();
    state.counters["read_max_ms"] = readMs.empty() ? 0.0 : readMs.back();
    state.counters["peer_VmHWM_MiB"] = static_cast<double>(peakKiB) / 1024.0;
    state.counters["peer_KiB_per_player"] = perPlayerKiB;
    state.counters["baseline_commits_per_s"] = baseline;
    state.counters["over_baseline"] = baseline > 0 ? perSecond / baseline : 0.0;
    state.counters["refused"] = static_cast<double>(refused);
    state.counters["no_reply"] = static_cast<double>(failed);
    if (failed > 0) {
        state.SkipWithError("some requests got no reply");
    }
}

void BM_PlayersAtTheGamesPace(benchmark::State& state)
{
    RunPlayers(state, true);
}
void BM_PlayersFlatOut(benchmark::State& state)
{
    RunPlayers(state, false);
}

// One run of a fixed length whatever the minimum time asked for.
BENCHMARK(BM_PlayersAtTheGamesPace)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlayersFlatOut)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
