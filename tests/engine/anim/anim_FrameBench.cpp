/*
 * Measures the cost of a whole runtime frame with many animators and tweens, and separately the
 * cost of evaluating easing functions. SetUpWorld builds the objects once before the timed loop,
 * and the loop then only flips a parameter now and then and runs frames. The world and the tweens
 * are global, so they are cleared before and after each run to keep one set of arguments from
 * slowing the next.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

const char* kGunController = R"({
  "parameters": [{"name": "triggerDown", "type": "bool"}, {"name": "reload", "type": "bool"}],
  "layers": [{"defaultState": "Idle", "states": [
    {"name": "Idle", "clip": {"name": "gun_idle", "loop": true, "length": 2,
       "curves": [{"path": "Body", "property": "localPosition", "interpolation": "smooth",
                   "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0.02, 0]}, {"time": 2, "value": [0, 0, 0]}]},
                  {"path": "Body", "property": "localEulerAngles",
                   "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 0, 2]}]}]},
     "transitions": [{"to": "Fire", "duration": 0.05, "conditions": [{"parameter": "triggerDown"}]}]},
    {"name": "Fire", "clip": {"name": "gun_fire", "loop": true, "length": 0.2,
       "curves": [{"path": "Body", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, -0.1]}, {"time": 0.2, "value": [0, 0, 0]}]},
                  {"path": "Body/Flash", "property": "active", "keys": [{"time": 0, "value": 1}, {"time": 0.05, "value": 0}]}],
       "events": [{"time": 0.1, "function": "PlayShellRecoilSound"}]},
     "transitions": [{"to": "Idle", "duration": 0.05, "conditions": [{"parameter": "triggerDown", "mode": "ifNot"}]}]}]}]
})";

// Appends the new animators to out. The pointers are for use until the next Runtime::Reset, so
// each run starts with an empty vector.
void SetUpWorld(int animators, int tweens, std::vector<Animator*>& out)
{
    RegisterCoreTypes();
    RegisterAnimTypes();
    Runtime::Reset();
    TweenManager::KillAll();
    std::string error;
    // Parsed only on the first call; later runs and all the guns share this one controller.
    static auto ctrl = AnimatorController::FromText(kGunController, error);
    for (int i = 0; i < animators; ++i) {
        GameObject* gun = GameObject::Create("gun" + std::to_string(i));
        GameObject* body = GameObject::Create("Body", gun->transform());
        GameObject::Create("Flash", body->transform());
        auto* a = gun->AddComponent<Animator>();
        a->SetController(ctrl);
        out.push_back(a);
    }
    for (int i = 0; i < tweens; ++i) {
        GameObject* icon = GameObject::Create("icon");
        // Endless back-and-forth loops keep every tween busy, so the load stays the same however
        // many frames the benchmark runs.
        Tweens::LocalMove(icon->transform(), glm::vec3(static_cast<float>(i), 5, 0), 0.8f)
            ->SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::InQuart);
    }
}

void BM_AnimatorsAndTweensFrame(benchmark::State& state)
{
    std::vector<Animator*> guns;
    SetUpWorld(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), guns);
    int frame = 0;
    for (auto _ : state) {
        // Guns start and stop firing now and then so cross-fades and events are part of the cost.
        if (++frame % 30 == 0)
            for (size_t i = 0; i < guns.size(); ++i) guns[i]->SetBool("triggerDown", (frame / 30 + i) % 2 == 0);
        Runtime::Frame(1.0 / 60.0);
    }
    // One item is one frame, not one animator or tween.
    state.SetItemsProcessed(state.iterations());
    TweenManager::KillAll();
    Runtime::Reset();
}
// The arguments are animators, then tweens: both together first, then each kind alone, so their
// shares can be told apart.
BENCHMARK(BM_AnimatorsAndTweensFrame)->Args({20, 1000})->Args({20, 0})->Args({0, 1000})->Unit(benchmark::kMicrosecond);

void BM_EaseEvaluate(benchmark::State& state)
{
    float t = 0.0f, sum = 0.0f;
    for (auto _ : state) {
        t += 0.001f;
        if (t > 1.0f) t = 0.0f;
        sum += EaseEvaluate(Ease::OutElastic, t) + EaseEvaluate(Ease::InOutBack, t) + EaseEvaluate(Ease::OutBounce, t);
    }
    // Uses the sum, so the compiler cannot drop the evaluations as dead code.
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EaseEvaluate);

}  // namespace
