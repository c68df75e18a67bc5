// Speed of a battle frame with the gun in the hand: an endless challenge on the shipped world (a
// target breaking every 20 frames, the slow motion of every cleared group), the first assault
// rifle held down by a finger on the headless pointer that drags the aim onto the next live
// target, 30 ray casts a frame in all (the gun's own plus extra casts through the physics query
// the gun uses), the crosshair, flying hit words and flying gold on screen. The renderer draws
// every frame: on the null backend (target under 0.5 ms CPU a frame) and on offscreen GL at
// 640 x 1200 (tracked target 6 ms wall, waiting for the GPU each frame). Time is wall time; the
// "mainCpu_ms" counter is the main thread's CPU time per frame (the software GL driver fills
// tiles on worker threads of its own). The GL variant runs as many frames as the minimum time
// allows, so that ctest's short run stays short: give it --benchmark_min_time=10 for a figure
// that covers whole groups, kills and camera moves (about 600 frames). Both variants warm up for
// 60 frames first. The counters after the run say what the frames held: the gun's shots, the
// kills, the flies set off, rays per frame, frames with the aim on a target or the camera moving.

#include "tests/battle/support/ShippedBattle.h"
#include "tests/battle/support/ThumbDrag.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "battle/BattleGoldFly.h"
#include "battle/BattleWordFly.h"
#include "battle/FrontSight.h"
#include "battle/HitTarget.h"
#include "battle/SceneControl.h"
#include "battle/WeaponBase.h"
#include "battle/WeaponCameraControl.h"
#include "battle/WeaponPreview.h"
#include "data/player/ItemType.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/Screen.h"
#include "engine/render/GLBackend.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/Camera.h"
#include "framework/EventManger.h"
#include "framework/GameEvent.h"
#include "framework/ObjectPoolManager.h"

namespace {

constexpr int kWidth = 640, kHeight = 1200;
constexpr uint32_t kRifle = 23;  // the first assault rifle: one ray a shot
constexpr int kRaysPerFrame = 30;
constexpr float kRayLength = 100.0f;  // the gun's own reach

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

/// The shipped battle on a 640 x 1200 screen with a new player at stage 12 holding the rifle; with
/// gl, the renderer draws through offscreen GL (error says why when no context can be made).
class GunBattle : public battle_test::ShippedBattle {
public:
    explicit GunBattle(bool gl) : ShippedBattle("weapon_bench", ScreenOptions())
    {
        engine::Renderer::ResetState();
        if (gl) {
            auto backend = engine::GLBackend::CreateOffscreen(kWidth, kHeight, mError);
            if (!backend) {
                if (mError.empty()) mError = "no GL context";
                return;
            }
            engine::Renderer::SetBackend(std::move(backend));
        }
        engine::Screen::SetSize(kWidth, kHeight);
        engine::Renderer::Install();
        StartPlayer(12, kRifle);
        WeaponPreview::Install();
        mReady = true;
    }
    ~GunBattle() { engine::Renderer::ResetState(); }
    bool ready() const { return mReady; }
    const std::string& error() const { return mError; }

private:
    static engine::HeadlessOptions ScreenOptions()
    {
        engine::HeadlessOptions options;
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        return options;
    }
    std::string mError;
    bool mReady = false;
};

/// The targets in scene order, searched again only when objects came or went, one of them died or
/// every 20th frame (targets spawn and break on those): the search itself is no part of a frame.
class TargetList {
public:
    const std::vector<HitTarget*>& Get()
    {
        const size_t live = engine::ObjectRegistry::liveCount();
        const uint64_t now = engine::Time::frameCount();
        bool stale = live != mLive || now < mFrame || now >= mFrame + 20;
        for (size_t i = 0; !stale && i < mRefs.size(); ++i) stale = mRefs[i].Get() != mTargets[i];
        if (stale) {
            mTargets = engine::GameObject::FindObjectsOfType<HitTarget>();
            mRefs.assign(mTargets.begin(), mTargets.end());
            mLive = live;
            mFrame = now;
        }
        return mTargets;
    }

private:
    std::vector<HitTarget*> mTargets;
    std::vector<engine::Ref<HitTarget>> mRefs;
    size_t mLive = 0;
    uint64_t mFrame = 0;
};

TargetList gTargets;

/// The first live target (the one the finger aims at), or with last the last one (the one broken
/// by the script, so the gun keeps its own target).
HitTarget* LiveTarget(bool last = false)
{
    HitTarget* found = nullptr;
    for (HitTarget* t : gTargets.Get()) {
        if (t->dead() || !t->started() || !t->hitTarget) continue;
        found = t;
        if (!last) break;
    }
    return found;
}

/// Pools of the shipped word and gold templates, handing out flies drawn on the crosshair's canvas.
class Flies {
public:
    explicit Flies(engine::Transform* canvas) : mCanvas(canvas)
    {
        for (const char* name : {BattleWordFly::PoolName, BattleGoldFly::PoolName}) {
            auto tpl = engine::Resources::Load<engine::Template>(std::string("Builds/gameplay/") + name);
            if (!tpl) return;
            engine::GameObject* prefab = engine::Instantiate(*tpl);
            prefab->SetActive(false);
            ObjectPoolManager::Instance()->CreatePool(name, 8, 32, prefab);
        }
        mReady = true;
    }
    bool ready() const { return mReady; }

    /// A praise word and a flying gold amount set off from the middle of the screen; every third
    /// word is strong praise, every fifth amount diamonds.
    void Launch(int n)
    {
        if (engine::GameObject* go = Get(BattleWordFly::PoolName)) {
            auto* w = go->GetComponent<BattleWordFly>();
            w->SetData(n % 3 == 0 ? 2 : 0);
            w->PlayAni();
            ++launched;
        }
        if (engine::GameObject* go = Get(BattleGoldFly::PoolName)) {
            auto* g = go->GetComponent<BattleGoldFly>();
            g->SetData(static_cast<int>(n % 5 == 0 ? ItemType::Diamond : ItemType::Gold));
            g->PlayAni();
            ++launched;
        }
    }

    /// Flies on screen now.
    int Flying() const
    {
        int n = 0;
        for (auto* w : engine::GameObject::FindObjectsOfType<BattleWordFly>()) n += w->gameObject()->activeInHierarchy();
        for (auto* g : engine::GameObject::FindObjectsOfType<BattleGoldFly>()) n += g->gameObject()->activeInHierarchy();
        return n;
    }

    int launched = 0;

private:
    engine::GameObject* Get(const char* pool)
    {
        engine::GameObject* go = ObjectPoolManager::Instance()->Get(pool);
        if (go && mCanvas) go->transform()->SetParent(mCanvas, false);
        return go;
    }
    engine::Transform* mCanvas = nullptr;
    bool mReady = false;
};

void BattleFrameWithGun(benchmark::State& state, bool gl)
{
    GunBattle world(gl);
    if (!world.ready()) {
        state.SkipWithError(("offscreen GL unavailable: " + world.error()).c_str());
        return;
    }
    if (!world.LoadGameScene()) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    EventManger::Instance().Trigger(GameEvent::PREVIEW_WEAPON, {engine::Value(kRifle)});
    auto* gun = dynamic_cast<WeaponBase*>(SceneControl::instance()->currentWeaponBehaviour());
    auto sightTpl = engine::Resources::Load<engine::Template>("Builds/gameplay/FrontSight");
    if (!gun || !sightTpl) {
        state.SkipWithError("no gun in the hand or no crosshair template");
        return;
    }
    engine::GameObject* sight = engine::Instantiate(*sightTpl);
    Flies flies(sight->transform());
    if (!flies.ready()) {
        state.SkipWithError("no word or gold template");
        return;
    }
    world.StartChallenge();

    glm::vec2 finger(kWidth * 0.5f, kHeight * 0.5f);
    world.host().PointerDown(finger);
    world.host().Step();
    std::array<engine::RaycastHit, WeaponBase::kHitBufferSize> hits{};
    HitResultSortCompare nearestFirst;
    int frame = 0;
    int64_t kills = 0, gunRays = 0, extraRays = 0, struck = 0, aimOn = 0, moving = 0;
    auto frameOnce = [&] {
        // A target breaks every 20 frames; the last of a group slows time and moves the camera on.
        if (++frame % 20 == 0) {
            if (HitTarget* t = LiveTarget(true)) {
                t->hitTarget->SendMessageUpwards("OnHit", {1.0e6f, t->transform()->position()});
                ++kills;
            }
            flies.Launch(frame / 20);
        }
        HitTarget* aimAt = LiveTarget();
        glm::vec2 next = battle_test::DragStepTowards(finger, aimAt ? aimAt->transform() : nullptr);
        if (next.x < 0 || next.y < 0 || next.x > kWidth || next.y > kHeight) {
            // The thumb ran off the glass: it comes back down in the middle.
            world.host().PointerUp(finger);
            next = glm::vec2(kWidth * 0.5f, kHeight * 0.5f);
            world.host().PointerDown(next);
        } else if (next != finger) {
            world.host().PointerMove(next);
        }
        finger = next;
        const int raysBefore = gun->rayCount();
        world.host().Step();
        // The held trigger casts one aim ray a frame besides the shots' rays; the rest of the 30
        // go the way the gun's would, fanned around the aim, nearest first.
        const int own = (gun->rayCount() - raysBefore) + (WeaponCameraControl::IsMouseDown() ? 1 : 0);
        gunRays += own;
        aimOn += WeaponCameraControl::isTriggerDown;
        moving += WeaponCameraControl::IsMoving();
        engine::Camera* cam = engine::Camera::main();
        const glm::vec3 origin = cam ? cam->transform()->position() : glm::vec3(0.0f);
        const glm::vec3 aim = WeaponCameraControl::getAimDir();
        const glm::vec3 side = glm::normalize(glm::cross(aim, glm::vec3(0, 1, 0)) + glm::vec3(1e-6f, 0, 0));
        const glm::vec3 up = glm::cross(side, aim);
        for (int i = own; i < kRaysPerFrame; ++i) {
            const float a = 0.7f * static_cast<float>(i);
            const float r = 0.002f * static_cast<float>(i);
            const glm::vec3 dir = glm::normalize(aim + r * std::cos(a) * side + r * std::sin(a) * up);
            const int n = engine::Physics::RaycastNonAlloc(origin, dir, hits, kRayLength, engine::Physics::kAllLayers);
            nearestFirst.Sort(hits.data(), n);
            struck += n;
            ++extraRays;
        }
        if (gl) engine::Renderer::backend().Finish();
    };
    // Warm up first: the first frames upload textures and compile the GL programs.
    for (int i = 0; i < 60; ++i) frameOnce();
    frame = 0;
    kills = gunRays = extraRays = struck = aimOn = moving = 0;
    flies.launched = 0;
    const int shotsBefore = gun->shotCount();
    double cpu = 0.0;
    for (auto _ : state) {
        const double cpuStart = ThreadCpuSeconds();
        frameOnce();
        cpu += ThreadCpuSeconds() - cpuStart;
    }
    world.host().PointerUp(finger);
    const double frames = static_cast<double>(frame);
    state.counters["mainCpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["raysPerFrame"] = frames > 0 ? static_cast<double>(gunRays + extraRays) / frames : 0.0;
    state.counters["shots"] = gun->shotCount() - shotsBefore;
    state.counters["kills"] = static_cast<double>(kills);
    state.counters["hits"] = static_cast<double>(struck);
    state.counters["flies"] = flies.launched;
    state.counters["fliesOnScreenAtEnd"] = flies.Flying();
    state.counters["aimOnTargetFrames"] = static_cast<double>(aimOn);
    state.counters["cameraMovingFrames"] = static_cast<double>(moving);
    state.counters["timeScale"] = engine::Time::timeScale();
}

void BM_BattleFrameWithGun_Null(benchmark::State& state) { BattleFrameWithGun(state, false); }
void BM_BattleFrameWithGun_GL(benchmark::State& state) { BattleFrameWithGun(state, true); }

}  // namespace

BENCHMARK(BM_BattleFrameWithGun_Null)->Unit(benchmark::kMillisecond)->Iterations(1200)->UseRealTime();
BENCHMARK(BM_BattleFrameWithGun_GL)->Unit(benchmark::kMillisecond)->UseRealTime();
