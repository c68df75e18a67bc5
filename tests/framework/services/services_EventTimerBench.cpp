// Speed of the per-frame timer pass and of an event raise.
#include "engine/core/Runtime.h"
#include "engine/platform/HeadlessHost.h"
#include "framework/services/EventManger.h"
#include "framework/services/TimerManager.h"

#include <benchmark/benchmark.h>

namespace {

// Adds up the argument counts, so each handler call does a little work with a visible result: two
// per raise here.
struct Listener {
    int hits = 0;
    void OnEvent(const engine::Args& args) { hits += static_cast<int>(args.size()); }
};

/// One timer pass over 1,000 running game-time timers that never fire.
void BM_TimerPass1000(benchmark::State& state)
{
    engine::Runtime::Reset();
    engine::HeadlessHost host;
    TimerManager* tm = TimerManager::Instance();
    int fired = 0;
    for (int i = 0; i < 1000; ++i) {
        // The delay is far beyond what the benchmark reaches, so the callback stays idle. The last
        // flag alternates, so half of the timers have it set.
        tm->Register(
            1.0e6f, [&fired] { ++fired; }, [](float) {}, false, i % 2 == 1);
    }
    // New timers join the running list in this pass, which keeps that one-time cost out of the
    // measured loop.
    tm->Update();  // join
    for (auto _ : state) {
        tm->Update();
    }
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * 1000);
    engine::Runtime::Reset();
}
BENCHMARK(BM_TimerPass1000);

/// One raise reaching 50 bound member handlers.
void BM_EventRaise50(benchmark::State& state)
{
    EventManger& bus = EventManger::Instance();
    bus.Uninit();
    std::vector<Listener> listeners(50);
    for (auto& l : listeners) {
        // The bus refers to elements of the vector, so the vector must not grow after this, and
        // Uninit must drop the handlers before it is destroyed.
        bus.Register("EVENT_BENCH", EventFunc(&l, &Listener::OnEvent));
    }
    // Built once, outside the loop, so the time to create the arguments is not measured.
    const engine::Args args = {engine::Value(uint32_t{3}), engine::Value(1.5)};
    for (auto _ : state) {
        bus.Trigger("EVENT_BENCH", args);
    }
    benchmark::DoNotOptimize(listeners[49].hits);
    state.SetItemsProcessed(state.iterations() * 50);
    bus.Uninit();
}
BENCHMARK(BM_EventRaise50);

}  // namespace
