// Speed of the battle without the gun: frames of an endless challenge on the shipped world (a
// moving group, targets breaking into debris, the slow motion of every cleared group), and the
// eight style scenes loaded back to back.

#include "tests/battle/support/ShippedBattle.h"

#include <benchmark/benchmark.h>

#include <string>

#include "battle/targets/HitTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/resources/SceneManager.h"

namespace {

void BM_BattleFrameWithoutGun(benchmark::State& state)
{
    battle_test::ShippedBattle world("rules_bench");
    world.StartPlayer(12);
    if (!world.LoadGameScene()) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    world.StartChallenge();
    int frame = 0;
    int64_t kills = 0;
    for (auto _ : state) {
        // A target breaks every 20 frames; the last of a group slows time and moves the camera on.
        if (++frame % 20 == 0) {
            for (HitTarget* t : engine::GameObject::FindObjectsOfType<HitTarget>()) {
                if (t->dead() || !t->started() || !t->hitTarget) continue;
                t->hitTarget->SendMessageUpwards("OnHit", {1.0e6f, t->transform()->position()});
                ++kills;
                break;
            }
        }
        world.host().Step();
    }
    state.counters["kills"] = static_cast<double>(kills);
    state.counters["timeScale"] = engine::Time::timeScale();
}
BENCHMARK(BM_BattleFrameWithoutGun)->Unit(benchmark::kMillisecond)->Iterations(1200);

void BM_LoadEightStyleScenes(benchmark::State& state)
{
    battle_test::ShippedBattle world("rules_bench");
    world.StartPlayer(70);
    for (auto _ : state) {
        for (int i = 1; i <= 8; ++i) {
            engine::SceneManager::LoadSceneImmediate("scene/style" + std::to_string(i), engine::LoadSceneMode::Additive);
        }
        state.PauseTiming();
        for (int i = 1; i <= 8; ++i) engine::SceneManager::UnloadSceneAsync("scene/style" + std::to_string(i));
        world.host().Step(3);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadEightStyleScenes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
