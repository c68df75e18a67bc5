// Speed of the battle window in the booted game on the null backend: a battle frame with the
// battle view over the level, 10 words and 5 gold amounts kept flying (target 0.5 ms CPU a
// frame, "mainCpu_ms" the main thread's CPU time), and the success window's close to the hall
// shown again, the scene reloaded on the way (target under 250 ms CPU).

#include "tests/support/GameWorld.h"
#include "tests/support/ScriptedPlayer.h"

#include <benchmark/benchmark.h>

#include <ctime>

#include "battle/GameModeImp.h"
#include "data/player/ClientDataManager.h"
#include "engine/core/GameObject.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/platform/HeadlessHost.h"
#include "framework/EventManger.h"
#include "framework/GameEvent.h"
#include "framework/ui/PanelManager.h"

namespace {

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

bool Shown(const char* controller)
{
    UIWindow* w = PanelManager::Instance()->GetWindowByName(controller);
    return w && w->IsActive();
}

void BootIntoStage(gametest::GameWorld& world)
{
    world.BootToHall();
    world.FinishFirstRunGuide();
    ClientDataManager::Instance().SimpleData->Stage = 2;
    world.Tap("Hall/BattleButton");
    world.RunFrames(60);
}

/// Holds the level's clock, so the battle stays open however long the benchmark runs.
void HoldClock()
{
    for (GameModeImp* mode : engine::GameObject::FindObjectsOfType<GameModeImp>()) mode->isGameTiming = false;
}

void BM_BattleViewFrame(benchmark::State& state)
{
    gametest::GameWorld world(gametest::WithoutPeer());
    BootIntoStage(world);
    HoldClock();
    EventManger& bus = EventManger::Instance();
    int frame = 0;
    double cpu = 0.0;
    for (auto _ : state) {
        if (frame++ % 60 == 0) {
            // A word flies about a second: ten words and five amounts stay in the air.
            for (int i = 0; i < 10; ++i) bus.Trigger(GameEvent::DESTROY_TARGET_NORMAL);
            for (int i = 0; i < 5; ++i) bus.Trigger(GameEvent::DESTROY_TARGET_BONUS);
        }
        const double before = CpuMs();
        world.host().Step();
        cpu += CpuMs() - before;
    }
    state.counters["mainCpu_ms"] = benchmark::Counter(cpu / static_cast<double>(state.iterations()));
    state.counters["inBattle"] = gametest::ScriptedPlayer::InBattle() ? 1 : 0;
}
BENCHMARK(BM_BattleViewFrame)->Unit(benchmark::kMillisecond);

void BM_SuccessCloseToHall(benchmark::State& state)
{
    gametest::GameWorld world(gametest::WithoutPeer());
    BootIntoStage(world);
    gametest::ScriptedPlayer player(world);
    player.PlayBattle();
    world.RunUntil([] { return gametest::ScriptedPlayer::Touchable("BattleSuccess/Panel/CloseBtn"); }, 600);
    for (auto _ : state) {
        const double before = CpuMs();
        world.Tap("BattleSuccess/Panel/CloseBtn", 0);
        world.RunUntil([] { return Shown("HallWin"); }, 600);
        const double spent = CpuMs() - before;
        state.SetIterationTime(spent / 1000.0);
        state.counters["closeCpu_ms"] = spent;
    }
}
BENCHMARK(BM_SuccessCloseToHall)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
