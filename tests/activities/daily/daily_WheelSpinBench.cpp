// A frame of the lucky wheel spinning over the booted hall, on the null backend (no frame built):
// the disc turning one step, its eight rim lights recoloured, the hall and the top bar beneath.
// Target: under 0.25 ms of CPU per frame.

#include <benchmark/benchmark.h>

#include <memory>

#include "tests/support/GameWorld.h"

#include "activities/daily/LuckyWin.h"
#include "activities/daily/ReceiveLuckyWin.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "framework/services/Log.h"
#include "framework/ui/PanelManager.h"

namespace {

void BM_WheelSpinFrame(benchmark::State& state)
{
    gametest::GameWorld world(gametest::WithoutPeer());
    if (!world.BootToHall()) {
        state.SkipWithError("the hall did not boot");
        return;
    }
    world.FinishFirstRunGuide();
    Log::SetSink([](LogType, const std::string&, const engine::Object*) {});
    auto* win = PanelManager::Instance()->GetWindow<LuckyWin>();
    auto* prize = PanelManager::Instance()->GetWindow<ReceiveLuckyWin>();
    win->Show();
    world.RunUntil([&] { return win->IsActive(); }, 200, "the wheel");
    world.RunSeconds(0.5);
    auto spin = [&] {
        if (prize->IsBindUI()) {
            prize->Hide();
            world.RunUntil([&] { return !prize->IsBindUI(); }, 200, "the prize closes");
        }
        GameDB::Instance().PlayerBaseProxy->AddDiamond(LuckyWin::_costDiamond, false);
        win->OnClickDiamond();
    };
    spin();
    int64_t spinning = 0;
    for (auto _ : state) {
        if (!win->IsSpinning()) {
            state.PauseTiming();
            spin();
            state.ResumeTiming();
        }
        world.RunFrames(1);
        ++spinning;
    }
    state.counters["frames"] = static_cast<double>(spinning);
    Log::SetSink(nullptr);
}
BENCHMARK(BM_WheelSpinFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
