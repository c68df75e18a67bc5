// The shop's gun list flung up and down by a finger over the booted hall: the CPU time of a frame
// while rows scroll, are recycled and refilled. With no frame built (target: under 0.1 ms of CPU a
// frame, "cpu_ms": the main thread's own CPU time), and drawn through offscreen GL at 640 x 1200
// waiting for the GPU each frame (wall time; "mainCpu_ms" the main thread's CPU, "processCpu_ms"
// the whole process's, the software driver's fill threads included; 60 warm-up frames first).

#include <benchmark/benchmark.h>

#include "tests/activities/store/store_Fixture.h"
#include "tests/support/BenchScreen.h"

namespace {

using namespace storetest;
using gametest::Draw;

/// The shop open over the hall, its list's middle found on the screen.
class ShopList {
public:
    explicit ShopList(Draw draw) : screen(draw)
    {
        if (!screen.BootToHall()) return;
        gametest::GameWorld& world = screen.world();
        world.FinishFirstRunGuide();
        ApplySeed(world, Seed{});
        ShopWin* shop = Win<ShopWin>();
        PanelManager::Instance()->GetWindowByName("ShopWin")->Show();
        world.RunSeconds(1.5);
        list = shop->mUIResView() ? shop->mUIResView()->ShopScroll.Get() : nullptr;
        if (!list || !gametest::GameWorld::ScreenPointOf(*list->gameObject(), mCentre)) {
            screen.Fail("the shop did not open");
            return;
        }
        if (!screen.StartDrawing()) return;
        if (screen.gl()) screen.WarmUp(60, [this] { Frame(true); });
    }

    /// One frame; with fling, one flick every 60 frames, alternating up and down, each released
    /// while moving.
    void Frame(bool fling)
    {
        engine::HeadlessHost& host = screen.world().host();
        const int phase = fling ? mFrame % 60 : 60;
        const glm::vec2 from = mCentre - glm::vec2(0.0f, 150.0f * mDirection);
        if (phase == 0) host.PointerDown(from);
        if (phase >= 1 && phase <= 5)
            host.PointerMove(from + glm::vec2(0.0f, 60.0f * static_cast<float>(phase) * mDirection));
        if (phase == 6) {
            host.PointerUp(from + glm::vec2(0.0f, 300.0f * mDirection));
            mDirection = -mDirection;
        }
        ++mFrame;
        screen.Frame();
    }

    gametest::BenchScreen screen;
    engine::LoopScrollRect* list = nullptr;

private:
    glm::vec2 mCentre{0.0f};
    int mFrame = 0;
    float mDirection = 1.0f;
};

/// The same shop never touched (a scene of its own: no fling's glide runs on into it).
struct StillShop : ShopList {
    explicit StillShop(Draw draw) : ShopList(draw) {}
};

template <class Scene>
void Run(benchmark::State& state, Draw draw, bool fling)
{
    Scene& shop = gametest::Kept<Scene>(draw);
    if (!gametest::Usable(state, shop.screen)) return;
    gametest::FrameCpu cpu;
    for (auto _ : state) {
        cpu.Begin();
        shop.Frame(fling);
        cpu.End();
    }
    if (draw == Draw::GL) {
        cpu.Report(state);
    } else {
        state.counters["cpu_ms"] = benchmark::Counter(cpu.threadSeconds() * 1e3, benchmark::Counter::kAvgIterations);
    }
    state.counters["rows_alive"] = shop.list->cellObjectCount();
}

void BM_ShopListFling(benchmark::State& state)
{
    Run<ShopList>(state, Draw::Off, true);
}
/// The same shop left still: what the rest of the hall costs a frame.
void BM_ShopOpenStill(benchmark::State& state)
{
    Run<StillShop>(state, Draw::Off, false);
}
/// The fling with every frame built by the renderer for the null backend.
void BM_ShopListFling_Null(benchmark::State& state)
{
    Run<ShopList>(state, Draw::Null, true);
}
void BM_ShopListFling_GL(benchmark::State& state)
{
    Run<ShopList>(state, Draw::GL, true);
}
BENCHMARK(BM_ShopListFling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopOpenStill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopListFling_Null)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopListFling_GL)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
