// The shop's gun list flung up and down by a finger over the booted hall (null backend: no frame
// is built): the CPU time of a frame while rows scroll, are recycled and refilled. Target: under
// 0.1 ms of CPU a frame ("cpu_ms" counter; the main thread's own CPU time).

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "tests/activities/store_Fixture.h"

#include "framework/Log.h"

namespace {

using namespace storetest;

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void Run(benchmark::State& state, bool fling)
{
    auto world = std::make_unique<gametest::GameWorld>(gametest::WithoutPeer());
    if (!world->BootToHall()) {
        state.SkipWithError("the game did not boot");
        return;
    }
    Log::SetSink([](LogType, const std::string&, const engine::Object*) {});
    world->FinishFirstRunGuide();
    ApplySeed(*world, Seed{});
    ShopWin* shop = Win<ShopWin>();
    PanelManager::Instance()->GetWindowByName("ShopWin")->Show();
    world->RunSeconds(1.5);
    engine::LoopScrollRect* list = shop->mUIResView() ? shop->mUIResView()->ShopScroll.Get() : nullptr;
    glm::vec2 centre;
    if (!list || !gametest::GameWorld::ScreenPointOf(*list->gameObject(), centre)) {
        state.SkipWithError("the shop did not open");
        return;
    }
    // One flick every 60 frames, alternating up and down, each released while moving.
    int frame = 0;
    float direction = 1.0f;
    double cpu = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        const int phase = fling ? frame % 60 : 60;
        const glm::vec2 from = centre - glm::vec2(0.0f, 150.0f * direction);
        if (phase == 0) world->host().PointerDown(from);
        if (phase >= 1 && phase <= 5) world->host().PointerMove(from + glm::vec2(0.0f, 60.0f * phase * direction));
        if (phase == 6) {
            world->host().PointerUp(from + glm::vec2(0.0f, 300.0f * direction));
            direction = -direction;
        }
        const double start = ThreadCpuSeconds();
        world->RunFrames(1);
        cpu += ThreadCpuSeconds() - start;
        ++frames;
        ++frame;
    }
    state.counters["cpu_ms"] = frames > 0 ? cpu * 1000.0 / static_cast<double>(frames) : 0.0;
    state.counters["rows_alive"] = list->cellObjectCount();
    world.reset();
}
void BM_ShopListFling(benchmark::State& state) { Run(state, true); }
/// The same shop left still: what the rest of the hall costs a frame.
void BM_ShopOpenStill(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_ShopListFling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopOpenStill)->Unit(benchmark::kMicrosecond);

}  // namespace
