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

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "battle/BattleConfig.h"
#include "battle/BattleGoldFly.h"
#include "battle/BattleModule.h"
#include "battle/BattleWordFly.h"
#include "battle/FrontSight.h"
#include "battle/HitTarget.h"
#include "battle/PlayerBattleProxy.h"
#include "battle/SceneControl.h"
#include "battle/WeaponBase.h"
#include "battle/WeaponCameraControl.h"
#include "battle/WeaponPreview.h"
#include "collection/CollectionModule.h"
#include "data/config/GameConfigManager.h"
#include "data/player/ClientDataManager.h"
#include "data/player/ClientLocalDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/ItemType.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/Screen.h"
#include "engine/render/GLBackend.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Template.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Camera.h"
#include "framework/EventManger.h"
#include "framework/GameEvent.h"
#include "framework/Log.h"
#include "framework/ObjectPoolManager.h"
#include "framework/startup/StartupTypes.h"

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

/// The shipped world on the headless host with a new player at a stage holding a gun; with gl,
/// the renderer draws through offscreen GL (error says why when no context can be made).
class ShippedBattle {
public:
    ShippedBattle(uint32_t stage, uint32_t gun, bool gl)
    {
        engine::Runtime::Reset();
        engine::Renderer::ResetState();
        EventManger::Instance().Uninit();
        Log::SetSink([](LogType, const std::string&, const engine::Object*) {});
        mDir = std::filesystem::temp_directory_path() / ("weapon_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mDir);
        engine::HeadlessOptions options;
        options.dataPath = mDir.string();
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        mHost = std::make_unique<engine::HeadlessHost>(options);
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
        engine::Application::SetPersistentDataPath(mDir.string());
        engine::Settings::Global().SetEnvironmentLookup({});
        engine::Settings::Global().Set("StorageKey", "abcde");
        RegisterStartupTypes();
        engine::Physics::ResetSettings();
        WeaponCameraControl::ResetStatics();
        engine::ResourceFolder::SetRoot(std::filesystem::path(GAME_SOURCE_DIR) / "resources");
        engine::Resources::ClearCache();
        for (size_t i = 0; i < GameConfigManager::TableCount(); ++i) {
            std::ifstream in(std::string(GAME_SOURCE_DIR) + "/resources/Config/" + GameConfigManager::TableName(i) + ".json");
            std::stringstream text;
            text << in.rdbuf();
            GameConfigManager::Instance().ReadTable(i, text.str());
        }
        RegisterPlayerDataProxies();
        RegisterCollectionProxies();
        RegisterBattleProxies();
        ClientDataManager::Instance().InitNewPlayer();
        ClientDataManager::Instance().SimpleData->Stage = stage;
        ClientDataManager::Instance().SimpleData->CurEquipId = gun;
        GameDB::Instance().Init();
        WeaponPreview::Install();
        mReady = true;
    }
    ~ShippedBattle()
    {
        engine::Time::SetTimeScale(1.0f);
        WeaponCameraControl::ResetStatics();
        engine::Renderer::ResetState();
        engine::Resources::ClearCache();
        if (mReady) {
            GameDB::Instance().Uninit();
            ClientDataManager::Instance().Reset();
            ClientLocalDataManager::Instance().LocalData.reset();
            GameConfigManager::Instance().Clear();
        }
        EventManger::Instance().Uninit();
        mHost.reset();
        engine::Runtime::Reset();
        engine::Settings::Global().Unset("StorageKey");
        Log::SetSink(nullptr);
        std::filesystem::remove_all(mDir);
    }
    bool ready() const { return mReady; }
    const std::string& error() const { return mError; }
    engine::HeadlessHost& host() { return *mHost; }

private:
    std::filesystem::path mDir;
    std::unique_ptr<engine::HeadlessHost> mHost;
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

/// The finger's next position: a thumb-sized drag step towards the screen point of the first
/// live target (aim pixels are finger pixels x 96 / dpi).
glm::vec2 NextFinger(const glm::vec2& finger)
{
    HitTarget* aim = LiveTarget();
    engine::Camera* cam = engine::Camera::main();
    if (!aim || !cam) return finger;
    const glm::vec3 s = cam->WorldToScreenPoint(aim->transform()->position());
    const glm::vec2 want = glm::vec2(s.x, s.y) - glm::vec2(WeaponCameraControl::centerX, WeaponCameraControl::GetCenterY());
    glm::vec2 drag = want * (engine::Screen::dpi() / 96.0f);
    const float most = 60.0f;
    if (glm::length(drag) > most) drag *= most / glm::length(drag);
    return finger + drag;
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
    ShippedBattle world(12, kRifle, gl);
    if (!world.ready()) {
        state.SkipWithError(("offscreen GL unavailable: " + world.error()).c_str());
        return;
    }
    engine::SceneManager::LoadSceneImmediate("game_scene");
    bool loaded = false;
    int tag = 0;
    EventManger& bus = EventManger::Instance();
    bus.Register(GameEvent::GAME_SCENE_LOADED, EventFunc::Keyed(&tag, 1, [&](const engine::Args&) { loaded = true; }));
    // An endless challenge: every loss is revived at once.
    bus.Register(GameEvent::GAME_FAILED, EventFunc::Keyed(&tag, 2, [](const engine::Args&) {
        EventManger::Instance().Trigger(GameEvent::GAME_CONTINUE);
    }));
    for (int i = 0; i < 900 && !loaded; ++i) world.host().Step();
    if (!loaded || !SceneControl::instance()) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    bus.Trigger(GameEvent::PREVIEW_WEAPON, {engine::Value(kRifle)});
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
    GameDB::Instance().PlayerBattleProxy->InitBattleData(
        std::make_shared<BattleConfig>(GamePlayType::Challenge, GameModeType::Challenge));
    bus.Trigger(GameEvent::GAME_START, {2, 12});
    world.host().Step(30);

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
        glm::vec2 next = NextFinger(finger);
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
