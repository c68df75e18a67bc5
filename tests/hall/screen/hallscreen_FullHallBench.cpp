// The full hall frame: the board benchmark's scene (twelve producing slots, three merges kept
// running, a 20-icon reward fly, a message box over it all) with every hall widget on: the red
// dots and tags, the equipped gun turning in 3D, a hall tip on show and the gold rain falling
// (tests/support/BusyHall.h), on the 640 x 1200 screen. With no frame built (target under 0.25 ms
// of CPU per frame), built for the null backend (_Null: the renderer's build added), and drawn
// through offscreen GL waiting for the GPU each frame (target under 4 ms wall; "mainCpu_ms" is the
// main thread's CPU time per frame, "processCpu_ms" adds the software driver's worker threads; 60
// warm-up frames first upload the textures and compile the GL programs).

#include <benchmark/benchmark.h>

#include "tests/support/BusyHall.h"

namespace {

using gametest::Draw;

/// The busy hall with every widget on.
struct FullHall : gametest::BusyHall {
    explicit FullHall(Draw draw) : BusyHall(draw, true) {}
};

void BM_FullHallFrame(benchmark::State& state)
{
    gametest::BusyHallFrames<FullHall>(state, Draw::Off);
}
BENCHMARK(BM_FullHallFrame)->Unit(benchmark::kMicrosecond);

/// The same frame built by the renderer for the null backend: the CPU of the frame's build.
void BM_FullHallFrame_Null(benchmark::State& state)
{
    gametest::BusyHallFrames<FullHall>(state, Draw::Null);
}
BENCHMARK(BM_FullHallFrame_Null)->Unit(benchmark::kMicrosecond);

void BM_FullHallFrame_GL(benchmark::State& state)
{
    gametest::BusyHallFrames<FullHall>(state, Draw::GL);
}
BENCHMARK(BM_FullHallFrame_GL)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
