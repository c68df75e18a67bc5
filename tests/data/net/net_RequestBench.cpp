// The request path against the local peer: signing alone, one request from send to delivery,
// and bursts of concurrent requests.
#include "NetTestEnv.h"

#include "data/net/NetLoginLink.h"
#include "data/net/NetSender.h"
#include "engine/data/Json.h"

#include <benchmark/benchmark.h>

namespace {

using engine::Json;

struct BenchLink : NetLoginLink {
    std::string token;
    std::string SessionToken() const override { return token; }
    bool HasServerData() const override { return false; }
    bool IsServerCmdNotOK() const override { return false; }
    bool IsSeverLoadedInResourceLoaded() const override { return false; }
    bool IsHigherThanClient() const override { return false; }
    void LoadServerDataInBackground() override {}
};

/// One peer and one login for the whole run.
struct BenchEnv : nettest::NetFixtureBase {
    BenchEnv()
    {
        SetUpNet(true);
        NetSender::SetLoginLink(&link);
        bool done = false;
        NetSender::SendToServer(
            NetSender::OpName::LOGIN,
            [&](const Json& r) {
                link.token = r["data"].value("token", "");
                done = true;
            },
            [&](const std::string&) { done = true; });
        nettest::PumpUntil([&] { return done; });
        NetSender::LoginState = NetSender::SenderLoginState::LoginSuccess;
    }
    ~BenchEnv()
    {
        NetSender::SetLoginLink(nullptr);
        TearDownNet();
    }
    BenchLink link;
};

BenchEnv& Env()
{
    static BenchEnv env;
    return env;
}

Json RankData()
{
    Json data = Json::object();
    data["Uid"] = 512;
    data["CharLevel"] = 12;
    data["rankScore"] = 35;
    data["rankType"] = 2;
    return data;
}

void BM_SignEnvelope(benchmark::State& state)
{
    Env();
    const Json data = RankData();
    for (auto _ : state) {
        benchmark::DoNotOptimize(NetSender::MakeBody(NetSender::MakeEnvelope(NetSender::OpName::UPDATE_RANK, data)));
    }
}
BENCHMARK(BM_SignEnvelope);

void BM_RequestRoundTrip(benchmark::State& state)
{
    Env();
    const Json data = RankData();
    for (auto _ : state) {
        bool done = false;
        NetSender::SendToServer(
            NetSender::OpName::UPDATE_RANK, data, [&](const Json&) { done = true; },
            [&](const std::string&) { done = true; });
        while (!done) {
            HttpResultCantainer::Tick();
        }
    }
}
BENCHMARK(BM_RequestRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ConcurrentBurst(benchmark::State& state)
{
    Env();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int done = 0;
        for (int i = 0; i < count; ++i) {
            NetSender::SendToServer(
                NetSender::OpName::GET_SERVER_TIME, [&](const Json&) { ++done; }, [&](const std::string&) { ++done; });
        }
        // Frames as the game runs them: a tick, then the rest of the frame elsewhere.
        while (done < count) {
            HttpResultCantainer::Tick();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ConcurrentBurst)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
