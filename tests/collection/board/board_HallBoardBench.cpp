// A hall frame: the booted game on its hall with the top bar, twelve producing slots on the merge
// board, three merge animations kept running, a 20-icon reward fly and a message box open over it
// all (tests/support/BusyHall.h), on the 640 x 1200 screen. With no frame built (target under
// 0.25 ms of CPU per frame), built for the null backend (_Null: the renderer's build added), and
// drawn through offscreen GL waiting for the GPU each frame (target under 4 ms wall; the
// "mainCpu_ms" counter is the main thread's CPU time per frame, the software driver filling tiles
// on worker threads of its own, which "processCpu_ms" counts too; 60 warm-up frames first upload
// the textures and compile the GL programs).

#include <benchmark/benchmark.h>

#include "tests/support/BusyHall.h"

namespace {

using gametest::Draw;

/// The busy hall without the hall's other widgets.
struct HallBoard : gametest::BusyHall {
    explicit HallBoard(Draw draw) : BusyHall(draw, false) {}
};

void BM_HallBoardFrame(benchmark::State& state)
{
    gametest::BusyHallFrames<HallBoard>(state, Draw::Off);
}
BENCHMARK(BM_HallBoardFrame)->Unit(benchmark::kMicrosecond);

/// The same frame built by the renderer for the null backend: the CPU of the frame's build.
void BM_HallBoardFrame_Null(benchmark::State& state)
{
    gametest::BusyHallFrames<HallBoard>(state, Draw::Null);
}
BENCHMARK(BM_HallBoardFrame_Null)->Unit(benchmark::kMicrosecond);

void BM_HallBoardFrame_GL(benchmark::State& state)
{
    gametest::BusyHallFrames<HallBoard>(state, Draw::GL);
}
BENCHMARK(BM_HallBoardFrame_GL)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
