// Requests per second of the peer under a bounded loopback load: each run sends a fixed number of
// signed requests from a few client threads to 127.0.0.1 and then stops.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "server/GameServer.h"
#include "tests/server/PeerProcess.h"
#include "tests/server/RawConnection.h"
#include "tests/server/TestClient.h"

using servertest::Json;
using servertest::PeerProcess;
using servertest::TestClient;

namespace {

// One run of a benchmark loop is 4 threads x 100 requests, so 400 requests.
constexpr int kClientThreads = 4;
constexpr int kRequestsPerThread = 100;

// Chooses which command the worker threads send; the switch in RunLoad turns each value into a
// request.
enum class Load { ServerTime, PartialUpload, RankUpdateAndQuery };

// Starts an in-process peer, prepares one client per thread, then times runs in which every thread
// sends its requests in sequence. Start-up, login and character creation happen before the timed
// loop, so they stay out of the result. A bad reply is only counted while the load runs and is
// reported after the last run.
void RunLoad(benchmark::State& state, Load load)
{
    server::GameServer peer;
    server::GameServer::Options options;
    options.signKey = servertest::kTestKey;
    options.threads = 8;
    if (!peer.Start(options)) {
        // The benchmark library accepts a return before the state loop only once the run has been
        // marked as skipped.
        state.SkipWithError(peer.LastError().c_str());
        return;
    }
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < kClientThreads; ++i) {
        clients.push_back(std::make_unique<TestClient>(peer.port(), "/server/", "bench-device-" + std::to_string(i)));
        clients.back()->Login();
        clients.back()->Send("CREATE", {{"Uid", 0}, {"CharLevel", 1}, {"CharName", "bench"}, {"GoldStr", "0"}});
    }
    std::atomic<int> failures{0};
    // Shared by all threads and not reset between runs: five runs of 400 requests take the numbers
    // 0 to 1999, each once.
    std::atomic<int64_t> sequence{0};
    for (auto _ : state) {
        // Threads are created and joined inside the timed loop, so their cost is part of each run.
        std::vector<std::thread> threads;
        for (int t = 0; t < kClientThreads; ++t) {
            // The index is captured by value because the loop changes it while threads run. The
            // captured references stay valid since every thread is joined before the run ends.
            threads.emplace_back([&, t] {
                TestClient& client = *clients[t];
                for (int r = 0; r < kRequestsPerThread; ++r) {
                    // Every request differs ("n" is read by no command), so none is answered as a repeat.
                    const int64_t n = sequence.fetch_add(1);
                    Json reply;
                    switch (load) {
                    case Load::ServerTime: reply = client.Send("GET_SERVER_TIME", {{"n", n}}); break;
                    case Load::PartialUpload:
                        // Here the changing gold amount makes each body different, in place of
                        // "n".
                        reply = client.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 1}, {"GoldStr", std::to_string(n)}});
                        break;
                    case Load::RankUpdateAndQuery:
                        // Even r posts a score and odd r reads the board, so a thread sends 50 of
                        // each, with scores 0, 2, up to 98.
                        reply = (r % 2 == 0)
                                    ? client.Send("UPDATE_RANK", {{"rankScore", r}, {"rankType", 2}, {"n", n}})
                                    : client.Send("GET_RANK", {{"top", 50}, {"step", 50}, {"rankType", 2}, {"n", n}});
                        break;
                    }
                    // A reply object without a code falls back to 0 and counts as a failure.
                    if (reply.value("code", 0) != 200) {
                        ++failures;
                    }
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
    }
    clients.clear();
    peer.Stop();
    if (failures > 0) {
        state.SkipWithError("some requests failed");
    }
    // Five runs give 5 x 4 x 100 = 2000 items, from which the library derives the rate.
    state.SetItemsProcessed(state.iterations() * kClientThreads * kRequestsPerThread);
}

void BM_ServerTime(benchmark::State& state)
{
    RunLoad(state, Load::ServerTime);
}
void BM_PartialUpload(benchmark::State& state)
{
    RunLoad(state, Load::PartialUpload);
}
void BM_RankUpdateAndQuery(benchmark::State& state)
{
    RunLoad(state, Load::RankUpdateAndQuery);
}

// A fixed count of runs keeps the load bounded whatever the minimum time asked for.
BENCHMARK(BM_ServerTime)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time is used because the benchmark's own thread mostly waits in join, so its CPU time would
// not show the load.
BENCHMARK(BM_PartialUpload)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RankUpdateAndQuery)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 clients at once, each on its own connection, while 8 connections trickle header lines and
// never finish them. Bounded: a fixed number of runs of a fixed number of requests, loopback only.
void BM_TwoHundredClientsBesideSlowHeaders(benchmark::State& state)
{
    // 200 clients x 10 requests make 2000 requests a run.
    constexpr int kClients = 200;
    constexpr int kRequests = 10;
    PeerProcess peer;
    if (!peer.Start()) {
        state.SkipWithError("lumo_server did not start");
        return;
    }
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<TestClient>(peer.port(), "/server/", "bench-many-" + std::to_string(i)));
        // Eight machines: one address holds only a 64th of the slots.
        clients.back()->ConnectFrom("127.0.0." + std::to_string(2 + i % 8));
        clients.back()->Login();
        clients.back()->Send("CREATE", {{"Uid", 0}, {"CharLevel", 1}, {"CharName", "bench"}, {"GoldStr", "0"}});
    }
    std::vector<servertest::RawConnection> slow;
    for (int i = 0; i < 8; ++i) {
        slow.emplace_back(peer.port());
        // The blank line that ends an HTTP header is left out, so the request stays incomplete.
        slow.back().Send("POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) {
            for (auto& connection : slow) connection.Send("X-Slow: 1\r\n");
            // Waits about a second between header lines in 100 ms steps, so that setting done ends
            // the thread quickly.
            for (int i = 0; i < 10 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::atomic<int> errors{0};
    for (auto _ : state) {
        // Made anew for each run, so the start gate closes again before the next 200 threads
        // arrive.
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int c = 0; c < kClients; ++c) {
            threads.emplace_back([&, c] {
                TestClient& client = *clients[static_cast<std::size_t>(c)];
                ready.fetch_add(1);
                while (ready.load() < kClients) std::this_thread::yield();  // all at once
                for (int r = 0; r < kRequests; ++r) {
                    Json reply;
                    // Over r = 0 to 9 this gives four time requests, three uploads and three rank
                    // updates.
                    switch (r % 3) {
                    case 0: reply = client.Send("GET_SERVER_TIME"); break;
                    case 1:
                        reply = client.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 1}, {"GoldStr", std::to_string(r)}});
                        break;
                    default: reply = client.Send("UPDATE_RANK", {{"rankScore", r}, {"rankType", 2}}); break;
                    }
                    if (reply.value("code", 0) != 200) ++errors;
                }
            });
        }
        for (auto& thread : threads) thread.join();
    }
    // Must be set before the join, as the trickle thread loops until it sees it.
    done = true;
    trickle.join();
    state.SetItemsProcessed(state.iterations() * kClients * kRequests);
    state.counters["errors"] = errors.load();
    // VmHWM is Linux's name for peak resident memory. It is a high-water mark, so it also covers
    // the logins before the timed runs.
    state.counters["server_VmHWM_KiB"] = static_cast<double>(peer.PeakKiB());
    if (errors > 0) {
        state.SkipWithError("some requests failed");
    }
}

BENCHMARK(BM_TwoHundredClientsBesideSlowHeaders)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
