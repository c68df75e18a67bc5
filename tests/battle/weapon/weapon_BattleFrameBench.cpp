// Speed of a battle frame with the gun in the hand: an endless challenge on the shipped world (a
// target breaking every 20 frames, the slow motion of every cleared group), the first assault
// rifle held down by a finger on the headless pointer that drags the aim onto the next live
// target, 30 ray casts a frame in all (the gun's own plus extra casts through the physics query
// the gun uses), the crosshair, flying hit words and flying gold on screen. The renderer draws
// every frame: on the null backend (target under 0.5 ms CPU a frame) and on offscreen GL at
// 640 x 1200 (tracked target 6 ms wall, waiting for the GPU each frame). Time is wall time; the
// "mainCpu_ms" counter is the main thread's CPU time per frame (the software GL driver fills
// tiles on worker threads of its own, which "processCpu_ms" of the GL variant adds). The GL
// variant runs as many frames as the minimum time allows, so that ctest's short run stays short:
// give it --benchmark_min_time=10 for a figure that covers whole groups, kills and camera moves
// (about 600 frames). Both variants warm up for
// 60 frames first. The counters after the run say what the frames held: the gun's shots, the
// kills, the flies set off, rays per frame, frames with the aim on a target or the camera moving.

#include "tests/battle/support/GunFrame.h"
#include "tests/battle/support/ShippedBattle.h"
#include "tests/support/BenchScreen.h"

#include <benchmark/benchmark.h>

#include <string>

#include "battle/modes/BattleGoldFly.h"
#include "battle/modes/BattleWordFly.h"
#include "battle/weapon/FrontSight.h"
#include "battle/scene/SceneControl.h"
#include "battle/weapon/WeaponPreview.h"
#include "data/player/ItemType.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"
#include "framework/pools/ObjectPoolManager.h"

namespace {

using gametest::BenchScreen;
using gametest::Draw;

constexpr uint32_t kRifle = 23;  // the first assault rifle: one ray a shot

/// The shipped battle on the 640 x 1200 screen with a new player at stage 12 holding the rifle,
/// drawn as draw says (error says why when no GL context can be made).
class GunBattle : public battle_test::ShippedBattle {
public:
    explicit GunBattle(Draw draw) : ShippedBattle("weapon_bench", ScreenOptions())
    {
        mError = gametest::DrawOnScreen(draw);
        if (!mError.empty()) return;
        StartPlayer(12, kRifle);
        WeaponPreview::Install();
        mReady = true;
    }
    ~GunBattle() { gametest::DrawOnScreen(Draw::Off); }
    bool ready() const { return mReady; }
    const std::string& error() const { return mError; }

private:
    static engine::HeadlessOptions ScreenOptions()
    {
        engine::HeadlessOptions options;
        options.screenWidth = BenchScreen::kWidth;
        options.screenHeight = BenchScreen::kHeight;
        return options;
    }
    std::string mError;
    bool mReady = false;
};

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

void BattleFrameWithGun(benchmark::State& state, Draw draw)
{
    GunBattle world(draw);
    if (!world.ready()) {
        state.SkipWithError(world.error().c_str());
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

    battle_test::GunFrame frame(world.host(), *gun, BenchScreen::kWidth, BenchScreen::kHeight);
    frame.Press();
    world.host().Step();
    auto frameOnce = [&] {
        // A target breaks every 20 frames; the last of a group slows time and moves the camera on.
        if (frame.Break()) flies.Launch(frame.frames / 20);
        HitTarget* aimAt = frame.targets.Live();
        frame.Step(aimAt ? aimAt->transform() : nullptr);
        gametest::FinishFrame(draw);
    };
    // Warm up first: the first frames upload textures and compile the GL programs.
    for (int i = 0; i < 60; ++i) frameOnce();
    frame.ResetCounts();
    flies.launched = 0;
    gametest::FrameCpu cpu;
    for (auto _ : state) {
        cpu.Begin();
        frameOnce();
        cpu.End();
    }
    frame.Release();
    cpu.Report(state, draw == Draw::GL);
    state.counters["raysPerFrame"] = frame.RaysPerFrame();
    state.counters["shots"] = frame.Shots();
    state.counters["kills"] = static_cast<double>(frame.scripted);
    state.counters["hits"] = static_cast<double>(frame.struck);
    state.counters["flies"] = flies.launched;
    state.counters["fliesOnScreenAtEnd"] = flies.Flying();
    state.counters["aimOnTargetFrames"] = static_cast<double>(frame.aimOn);
    state.counters["cameraMovingFrames"] = static_cast<double>(frame.moving);
    state.counters["timeScale"] = engine::Time::timeScale();
}

void BM_BattleFrameWithGun_Null(benchmark::State& state)
{
    BattleFrameWithGun(state, Draw::Null);
}
void BM_BattleFrameWithGun_GL(benchmark::State& state)
{
    BattleFrameWithGun(state, Draw::GL);
}

}  // namespace

BENCHMARK(BM_BattleFrameWithGun_Null)->Unit(benchmark::kMillisecond)->Iterations(1200)->UseRealTime();
BENCHMARK(BM_BattleFrameWithGun_GL)->Unit(benchmark::kMillisecond)->UseRealTime();
