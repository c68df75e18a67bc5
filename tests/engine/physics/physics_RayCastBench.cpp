// A battle frame's ray load: 30 weapon and aim casts against 200 colliders.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

// Scene and ray directions are set up before the timed loop, so the measurement covers only the
// casts and the sorting of their hits.
static void BM_ThirtyRaysAgainst200Colliders(benchmark::State& state)
{
    Runtime::Reset();
    RegisterPhysicsTypes();
    // A fixed seed gives the same targets and rays on each run, which keeps timings comparable.
    Random::InitState(7);
    for (int i = 0; i < 200; ++i) {
        GameObject* go = GameObject::Create("target");
        go->transform()->SetPosition({Random::Range(-10.0f, 10.0f), Random::Range(-6.0f, 6.0f), Random::Range(5.0f, 60.0f)});
        if (i % 2) go->AddComponent<BoxCollider>()->SetSize(glm::vec3(Random::Range(0.5f, 2.0f)));
        else go->AddComponent<SphereCollider>()->SetRadius(Random::Range(0.3f, 1.0f));
    }
    std::array<glm::vec3, 30> dirs;
    // With z fixed at 1 and small sideways parts, the rays form a narrow cone towards the targets,
    // which start at z = 5.
    for (auto& d : dirs) d = glm::normalize(glm::vec3(Random::Range(-0.15f, 0.15f), Random::Range(-0.1f, 0.1f), 1.0f));
    std::array<RaycastHit, 10> hits;
    int64_t total = 0;
    for (auto _ : state) {
        for (const auto& d : dirs) {
            int n = Physics::RaycastNonAlloc({0, 0, 0}, d, hits, 100.0f);
            // Only the first n entries belong to this ray; later ones may be left from an earlier
            // cast.
            std::sort(hits.begin(), hits.begin() + n,
                      [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
            total += n;
        }
    }
    benchmark::DoNotOptimize(total);
    // Divides by the iterations to give the average hits for one pass of 30 rays.
    state.counters["hitsPerFrame"] = benchmark::Counter(static_cast<double>(total) / state.iterations());
    Runtime::Reset();
}
BENCHMARK(BM_ThirtyRaysAgainst200Colliders)->Unit(benchmark::kMicrosecond);
