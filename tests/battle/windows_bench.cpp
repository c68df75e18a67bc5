// Speed of the battle window in the booted game.
//
// BM_GunFrameUnderBattleView_Null / _GL: the gun benchmark's frame (tests/battle/weapon_bench.cpp)
// with the battle view over it: a challenge opened by the battle window on the shipped world, its
// clock held so that it never ends, the equipped gun held down by a finger on the headless pointer
// that drags the aim onto the next live target (the gun fires by itself), a target broken every 20
// frames besides, 30 ray casts a frame in all, and the battle view holding 10 kill words and 5 gold
// amounts in flight (its own kill words and gold first, pooled flies on its own parents to make up
// the rest). The renderer draws every frame at 640 x 1200: on the null backend (target under
// 0.5 ms CPU a frame) and on offscreen GL (tracked target 6 ms wall, waiting for the GPU each
// frame). Time is wall time; "mainCpu_ms" is the main thread's CPU time per frame (the software GL
// driver fills tiles on worker threads of its own). The GL variant runs as many frames as the
// minimum time allows, so that ctest's short run stays short. Both variants warm up for 60 frames.
//
// BM_SuccessCloseToHall: the success window's close to the hall shown again, the scene reloaded on
// the way (target under 250 ms CPU).

#include "tests/battle/support/ThumbDrag.h"
#include "tests/support/FillCounters.h"
#include "tests/support/GameWorld.h"
#include "tests/support/ScriptedPlayer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "battle/BattleGoldFly.h"
#include "battle/BattleWordFly.h"
#include "battle/GameModeImp.h"
#include "battle/HitTarget.h"
#include "battle/SceneControl.h"
#include "battle/WeaponBase.h"
#include "battle/WeaponCameraControl.h"
#include "battle/windows/BattleWin.h"
#include "data/player/ClientDataManager.h"
#include "data/player/ItemType.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/Screen.h"
#include "engine/render/GLBackend.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Camera.h"
#include "framework/EventManger.h"
#include "framework/GameEvent.h"
#include "framework/ObjectPoolManager.h"
#include "framework/ui/PanelManager.h"

namespace {

constexpr int kWidth = 640, kHeight = 1200;
constexpr int kRaysPerFrame = 30;
constexpr float kRayLength = 100.0f;  // the gun's own reach
constexpr int kWords = 10, kGolds = 5;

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

/// The first live target (the one the finger aims at), or with last the last one.
HitTarget* LiveTarget(TargetList& targets, bool last = false)
{
    HitTarget* found = nullptr;
    for (HitTarget* t : targets.Get()) {
        if (t->dead() || !t->started() || !t->hitTarget) continue;
        found = t;
        if (!last) break;
    }
    return found;
}

/// A challenge opened by the battle window on the 640 x 1200 screen, drawn through offscreen GL
/// with gl (error says why when no context can be made).
class HudBattle {
public:
    explicit HudBattle(bool gl) : world(gametest::WithoutPeer())
    {
        // The world resets the renderer and the screen as it starts: both are set after it.
        engine::Renderer::ResetState();
        if (gl) {
            auto backend = engine::GLBackend::CreateOffscreen(kWidth, kHeight, error);
            if (!backend) {
                if (error.empty()) error = "no GL context";
                return;
            }
            engine::Renderer::SetBackend(std::move(backend));
        }
        engine::Screen::SetSize(kWidth, kHeight);
        // The test world draws only when a picture is taken: here every frame is drawn.
        engine::Renderer::Install();
        if (!world.BootToHall()) {
            error = "the hall did not boot";
            return;
        }
        world.FinishFirstRunGuide();
        ClientDataManager::Instance().SimpleData->Stage = 10;
        PlayerKVProxy::CurrentSet("CN", "1");
        PanelManager::Instance()->GetWindowByName("HallWin")->Hide();
        BattleWin::ShowBattle(GamePlayType::Challenge, GameModeType::Challenge);
        if (!world.RunUntil([] { return gametest::ScriptedPlayer::InBattle(); }, 120, "the challenge")) {
            error = "the challenge did not open";
            return;
        }
        BattleBhvr* view = PanelManager::Instance()->GetWindow<BattleWin>()->mUIResView();
        if (!view || !view->FlyWordObjParent || !view->FlyGoldParent) {
            error = "no battle view";
            return;
        }
        words = view->FlyWordObjParent->transform();
        golds = view->FlyGoldParent->transform();
        ready = true;
    }
    ~HudBattle() { engine::Renderer::ResetState(); }

    /// The challenge's clock stands, so the battle lasts however long the benchmark runs (every
    /// sub-level's begin starts it again).
    void HoldClock()
    {
        if (!mode.Get()) mode = engine::Ref<GameModeImp>(engine::GameObject::FindObjectOfType<GameModeImp>());
        if (GameModeImp* m = mode.Get()) m->isGameTiming = false;
    }

    /// Tops the view's flies up to 10 words and 5 amounts from the window's own pools.
    void TopUpFlies(int n)
    {
        ObjectPoolManager* pools = ObjectPoolManager::Instance();
        for (int i = Active(words); i < kWords; ++i) {
            engine::GameObject* go = pools->Get(BattleWin::PoolNameWord);
            auto* w = go ? go->GetComponent<BattleWordFly>() : nullptr;
            if (!w) break;
            go->transform()->SetParent(words, false);
            go->transform()->SetLocalPosition(glm::vec3(0.0f, 120.0f, 0.0f));
            w->SetData(n % 3 == 0 ? 2 : 0);
            w->PlayAni();
            ++launched;
        }
        for (int i = Active(golds); i < kGolds; ++i) {
            engine::GameObject* go = pools->Get(BattleWin::PoolNameGold);
            auto* g = go ? go->GetComponent<BattleGoldFly>() : nullptr;
            if (!g) break;
            go->transform()->SetParent(golds, false);
            go->transform()->SetLocalPosition(glm::vec3(0.0f, 80.0f, 0.0f));
            g->SetData(static_cast<int>(n % 5 == 0 ? ItemType::Diamond : ItemType::Gold));
            g->PlayAni();
            ++launched;
        }
    }

    static int Active(engine::Transform* parent)
    {
        int n = 0;
        for (int i = 0; i < parent->childCount(); ++i) n += parent->GetChild(i)->gameObject()->activeSelf();
        return n;
    }

    gametest::GameWorld world;
    engine::Transform* words = nullptr;
    engine::Transform* golds = nullptr;
    engine::Ref<GameModeImp> mode;
    std::string error;
    bool ready = false;
    int launched = 0;
};

/// Counts the kills of the battle and the words and amounts the battle window flew for them.
struct KillCount {
    KillCount()
    {
        EventManger::Instance().Register(GameEvent::TARGET_DESTROY, EventFunc::Keyed(&tag, 0, [this](const engine::Args&) { ++kills; }));
    }
    ~KillCount()
    {
        if (EventManger::HasInstance()) EventManger::Instance().Unregister(GameEvent::TARGET_DESTROY, EventFunc::Keyed(&tag, 0, {}));
    }
    int64_t kills = 0;
    int tag = 0;
};

void GunFrameUnderBattleView(benchmark::State& state, bool gl)
{
    HudBattle battle(gl);
    if (!battle.ready) {
        state.SkipWithError(("no battle: " + battle.error).c_str());
        return;
    }
    auto* gun = dynamic_cast<WeaponBase*>(SceneControl::instance()->currentWeaponBehaviour());
    if (!gun) {
        state.SkipWithError("no gun in the hand");
        return;
    }
    engine::HeadlessHost& host = battle.world.host();
    TargetList targets;
    KillCount count;
    glm::vec2 finger(kWidth * 0.5f, kHeight * 0.5f);
    host.PointerDown(finger);
    battle.HoldClock();
    host.Step();
    std::array<engine::RaycastHit, WeaponBase::kHitBufferSize> hits{};
    HitResultSortCompare nearestFirst;
    int frame = 0;
    int64_t scripted = 0, gunRays = 0, extraRays = 0, struck = 0, aimOn = 0, wordsInAir = 0, goldsInAir = 0;
    auto frameOnce = [&] {
        // A target breaks every 20 frames besides the gun's own kills.
        if (++frame % 20 == 0) {
            if (HitTarget* t = LiveTarget(targets, true)) {
                t->hitTarget->SendMessageUpwards("OnHit", {1.0e6f, t->transform()->position()});
                ++scripted;
            }
        }
        battle.TopUpFlies(frame);
        // The finger drags the sight onto the body of the next live target.
        HitTarget* aimAt = LiveTarget(targets);
        engine::GameObject* body = aimAt ? aimAt->hitTarget.Get() : nullptr;
        glm::vec2 next = battle_test::DragStepTowards(finger, body ? body->transform() : nullptr);
        if (next.x < 0 || next.y < 0 || next.x > kWidth || next.y > kHeight) {
            // The thumb ran off the glass: it comes back down in the middle.
            host.PointerUp(finger);
            next = glm::vec2(kWidth * 0.5f, kHeight * 0.5f);
            host.PointerDown(next);
        } else if (next != finger) {
            host.PointerMove(next);
        }
        finger = next;
        const int raysBefore = gun->rayCount();
        host.Step();
        const int own = (gun->rayCount() - raysBefore) + (WeaponCameraControl::IsMouseDown() ? 1 : 0);
        gunRays += own;
        aimOn += WeaponCameraControl::isTriggerDown;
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
    for (int i = 0; i < 60; ++i) {
        battle.HoldClock();
        frameOnce();
    }
    frame = 0;
    scripted = gunRays = extraRays = struck = aimOn = 0;
    battle.launched = 0;
    count.kills = 0;
    const int shotsBefore = gun->shotCount();
    double cpu = 0.0;
    for (auto _ : state) {
        battle.HoldClock();
        const double before = CpuMs();
        frameOnce();
        cpu += CpuMs() - before;
        wordsInAir += HudBattle::Active(battle.words);
        goldsInAir += HudBattle::Active(battle.golds);
    }
    host.PointerUp(finger);
    const double frames = frame > 0 ? static_cast<double>(frame) : 1.0;
    state.counters["mainCpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["raysPerFrame"] = static_cast<double>(gunRays + extraRays) / frames;
    state.counters["shots"] = gun->shotCount() - shotsBefore;
    state.counters["kills"] = static_cast<double>(count.kills);
    state.counters["gunKills"] = static_cast<double>(count.kills - scripted);
    state.counters["hits"] = static_cast<double>(struck);
    state.counters["fliesToppedUp"] = battle.launched;
    state.counters["wordsInAir"] = static_cast<double>(wordsInAir) / frames;
    state.counters["goldsInAir"] = static_cast<double>(goldsInAir) / frames;
    state.counters["aimOnTargetFrames"] = static_cast<double>(aimOn);
    state.counters["inBattle"] = gametest::ScriptedPlayer::InBattle() ? 1 : 0;
    if (gl) gametest::AddFillCounters(state, kWidth, kHeight, frameOnce);
}

void BM_GunFrameUnderBattleView_Null(benchmark::State& state) { GunFrameUnderBattleView(state, false); }
void BM_GunFrameUnderBattleView_GL(benchmark::State& state) { GunFrameUnderBattleView(state, true); }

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

}  // namespace

BENCHMARK(BM_GunFrameUnderBattleView_Null)->Unit(benchmark::kMillisecond)->Iterations(1200)->UseRealTime();
BENCHMARK(BM_GunFrameUnderBattleView_GL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SuccessCloseToHall)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
