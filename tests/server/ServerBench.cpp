// Requests per second of the peer under a bounded loopback load: each run sends a fixed number of
// signed requests from a few client threads to 127.0.0.1 and then stops.

#include <atomic>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "server/GameServer.h"
#include "tests/server/TestClient.h"

using servertest::Json;
using servertest::TestClient;

namespace {

constexpr int kClientThreads = 4;
// One iteration sends 4 * 100 = 400 requests.
constexpr int kRequestsPerThread = 100;

enum class Load { ServerTime, PartialUpload, RankUpdateAndQuery };

// Starts a peer, prepares one client per thread, then times rounds in which the client threads
// send the chosen load in parallel. Setup and shutdown stay outside the timed loop.
void RunLoad(benchmark::State& state, Load load)
{
    server::GameServer peer;
    server::GameServer::Options options;
    options.signKey = servertest::kTestKey;
    options.threads = 8;
    if (!peer.Start(options)) {
        state.SkipWithError(peer.LastError().c_str());
        return;
    }
    // Each thread uses only the client at its own index, so no client is shared between threads.
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < kClientThreads; ++i) {
        clients.push_back(std::make_unique<TestClient>(peer.port(), "/server/", "bench-device-" + std::to_string(i)));
        clients.back()->Login();
        clients.back()->Send("CREATE", {{"Uid", 0}, {"CharLevel", 1}, {"CharName", "bench"}, {"GoldStr", "0"}});
    }
    // Atomic because the client threads may count failures at the same time.
    std::atomic<int> failures{0};
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kClientThreads; ++t) {
            // t is captured by value because the loop changes it while earlier threads run; the
            // other captures are references that outlive the join below.
            threads.emplace_back([&, t] {
                TestClient& client = *clients[t];
                for (int r = 0; r < kRequestsPerThread; ++r) {
                    Json reply;
                    switch (load) {
                    case Load::ServerTime:
                        reply = client.Send("GET_SERVER_TIME");
                        break;
                    case Load::PartialUpload:
                        reply = client.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 1}, {"GoldStr", std::to_string(r)}});
                        break;
                    case Load::RankUpdateAndQuery:
                        // Even r writes a score and odd r reads the ranking, so 100 requests make
                        // 50 of each, with scores 0, 2, up to 98.
                        reply = (r % 2 == 0) ? client.Send("UPDATE_RANK", {{"rankScore", r}, {"rankType", 2}})
                                             : client.Send("GET_RANK", {{"top", 50}, {"step", 50}, {"rankType", 2}});
                        break;
                    }
                    // A reply without a code reads as 0 and counts as failed.
                    if (reply.value("code", 0) != 200) {
                        ++failures;
                    }
                }
            });
        }
        // Joining inside the iteration makes its time cover every reply.
        for (auto& thread : threads) {
            thread.join();
        }
    }
    clients.clear();
    peer.Stop();
    if (failures > 0) {
        state.SkipWithError("some requests failed");
    }
    // Five iterations give 5 * 400 = 2000 items, from which the library derives requests per
    // second.
    state.SetItemsProcessed(state.iterations() * kClientThreads * kRequestsPerThread);
}

void BM_ServerTime(benchmark::State& state) { RunLoad(state, Load::ServerTime); }
void BM_PartialUpload(benchmark::State& state) { RunLoad(state, Load::PartialUpload); }
void BM_RankUpdateAndQuery(benchmark::State& state) { RunLoad(state, Load::RankUpdateAndQuery); }

// A fixed count of runs keeps the load bounded whatever the minimum time asked for.
BENCHMARK(BM_ServerTime)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time is the measure because the benchmark's own thread mostly waits in join while others
// work.
BENCHMARK(BM_PartialUpload)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RankUpdateAndQuery)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
