/*
 * Times headless frames over a large set of objects and reports how many heap allocations each
 * frame makes. The replaced global operator new raises a shared atomic counter, which the
 * benchmark reads after setup and warm-up and again after the timed loop. The difference divided
 * by the frame count becomes a reported counter.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/HeadlessHost.h"

using namespace engine;

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Counts heap allocations so the benchmark can show the steady-state frame allocates nothing.
static std::atomic<uint64_t> gAllocations{0};
void* operator new(std::size_t n)
{
    ++gAllocations;
    // malloc(0) may return null, which would look like a failed allocation, so a request for 0
    // bytes asks for 1.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

class Spinner : public Behaviour {
public:
    static constexpr uint32_t kHooks = Hook::Update;
    float angle = 0.0f;
    void Update() override { angle += 90.0f * Time::deltaTime(); }
};

class Idle : public Behaviour {};

// One headless frame over 10,000 objects, a third of them with Update.
void BM_Frame10k(benchmark::State& state)
{
    Runtime::Reset();
    HeadlessOptions opts;
    opts.injectClock = false;
    HeadlessHost host(opts);
    for (int i = 0; i < 10000; ++i) {
        auto* go = GameObject::Create("obj");
        // i = 0, 3, ..., 9999 gives 3334 spinners and leaves 6666 idle objects.
        if (i % 3 == 0) go->AddComponent<Spinner>();
        else go->AddComponent<Idle>();
    }
    host.Step(2);  // every Start done: steady state
    uint64_t before = gAllocations.load();
    uint64_t frames = 0;
    for (auto _ : state) {
        host.Step();
        ++frames;
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = 10000;
    // The test on frames avoids dividing by zero when the loop body did not run.
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames) : 0.0;
    Runtime::Reset();
}
BENCHMARK(BM_Frame10k)->Unit(benchmark::kMicrosecond);

}  // namespace
