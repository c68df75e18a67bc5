// Process start to hall: the desktop game started headless on a fresh data folder against the
// local server, once per iteration. The game prints its own figures when it enters the hall;
// they are reported as counters: the whole start-up and the login wait inside it (the headless
// host runs the wait's frames as fast as it can, so the wait costs frames, not real time; on a
// real clock the player waits its 5 s of game time).

#include "server/GameServer.h"
#include "tests/support/BuildPaths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

struct Figures {
    double hallGameSeconds = 0, hallWallMs = 0, waitGameSeconds = 0, waitWallMs = 0;
};

bool RunOnce(const fs::path& data, Figures& out)
{
    fs::remove_all(data);
    const std::string command = "'" + buildpaths::GameBinary().string() +
                                "' --headless --exit-in-hall --max-seconds 60 --data '" + data.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    char line[512];
    bool found = false;
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        found = found || std::sscanf(line,
                                     "entered the hall after %lf s of game time (%lf ms wall clock); "
                                     "login wait %lf s of game time (%lf ms wall clock)",
                                     &out.hallGameSeconds, &out.hallWallMs, &out.waitGameSeconds, &out.waitWallMs) == 4;
    }
    return ::pclose(pipe) == 0 && found;
}

void BM_ProcessStartToHall(benchmark::State& state)
{
    server::GameServer peer;
    server::GameServer::Options options;
    options.signKey = kKey;
    if (!peer.Start(options)) {
        state.SkipWithError("the local server did not start");
        return;
    }
    ::setenv("LUMO_SIGNKEY", kKey, 1);
    ::setenv("LUMO_SERVERTYPE", "5", 1);
    ::setenv("LUMO_SERVERURL_DIS_BELVANE", peer.ApiUrl().c_str(), 1);
    ::setenv("LUMO_CONFIGURLROOT_DIS_BELVANE", peer.ConfigRootUrl().c_str(), 1);
    const fs::path data = fs::temp_directory_path() / ("lumo-startup-bench-" + std::to_string(::getpid()));

    Figures sum;
    int runs = 0;
    for (auto _ : state) {
        Figures f;
        if (!RunOnce(data, f)) {
            state.SkipWithError("the game did not reach the hall");
            break;
        }
        sum.hallGameSeconds += f.hallGameSeconds;
        sum.hallWallMs += f.hallWallMs;
        sum.waitGameSeconds += f.waitGameSeconds;
        sum.waitWallMs += f.waitWallMs;
        ++runs;
    }
    fs::remove_all(data);
    peer.Stop();
    if (runs > 0) {
        state.counters["hall_wall_ms"] = sum.hallWallMs / runs;
        state.counters["hall_game_s"] = sum.hallGameSeconds / runs;
        state.counters["wait_game_s"] = sum.waitGameSeconds / runs;
        state.counters["excl_wait_wall_ms"] = (sum.hallWallMs - sum.waitWallMs) / runs;
        state.counters["excl_wait_game_s"] = (sum.hallGameSeconds - sum.waitGameSeconds) / runs;
    }
}
BENCHMARK(BM_ProcessStartToHall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
