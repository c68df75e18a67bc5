// Speed of the battle without the gun: frames of an endless challenge on the shipped world (a
// moving group, targets breaking into debris, the slow motion of every cleared group), and the
// eight style scenes loaded back to back.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include "battle/BattleConfig.h"
#include "battle/BattleModule.h"
#include "battle/HitTarget.h"
#include "battle/PlayerBattleProxy.h"
#include "battle/SceneControl.h"
#include "collection/CollectionModule.h"
#include "data/config/GameConfigManager.h"
#include "data/player/ClientDataManager.h"
#include "data/player/ClientLocalDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/settings/Settings.h"
#include "framework/EventManger.h"
#include "framework/GameEvent.h"
#include "framework/Log.h"
#include "framework/startup/StartupTypes.h"

namespace {

/// The shipped world on the headless host with a new player at a stage.
class ShippedBattle {
public:
    // The engine, event bus, tables and player record are process-wide, so leftovers are cleared
    // first and only one ShippedBattle may live at a time. The order matters from there: host and
    // settings, startup types, resources and tables, then proxies and player.
    explicit ShippedBattle(uint32_t stage)
    {
        engine::Runtime::Reset();
        EventManger::Instance().Uninit();
        // Swallows the log lines, so that writing them is not part of the measured time.
        Log::SetSink([](LogType, const std::string&, const engine::Object*) {});
        // The process id keeps two runs at the same time from sharing, or deleting, each other's
        // player files.
        mDir = std::filesystem::temp_directory_path() / ("rules_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mDir);
        engine::HeadlessOptions options;
        options.dataPath = mDir.string();
        mHost = std::make_unique<engine::HeadlessHost>(options);
        engine::Application::SetPersistentDataPath(mDir.string());
        engine::Settings::Global().SetEnvironmentLookup({});
        engine::Settings::Global().Set("StorageKey", "abcde");
        RegisterStartupTypes();
        engine::ResourceFolder::SetRoot(std::filesystem::path(GAME_SOURCE_DIR) / "resources");
        engine::Resources::ClearCache();
        // The index ties a table's file name to its slot in ReadTable, so both calls must use the
        // same i.
        for (size_t i = 0; i < GameConfigManager::TableCount(); ++i) {
            std::ifstream in(std::string(GAME_SOURCE_DIR) + "/resources/Config/" + GameConfigManager::TableName(i) + ".json");
            std::stringstream text;
            text << in.rdbuf();
            GameConfigManager::Instance().ReadTable(i, text.str());
        }
        // All proxies are registered and the stage is on the new record before GameDB::Init runs,
        // so Init finds both in place.
        RegisterPlayerDataProxies();
        RegisterCollectionProxies();
        RegisterBattleProxies();
        ClientDataManager::Instance().InitNewPlayer();
        ClientDataManager::Instance().SimpleData->Stage = stage;
        GameDB::Instance().Init();
    }
    ~ShippedBattle()
    {
        // A benchmark may end in the middle of a slow motion; without this the next world could
        // start at a reduced time scale.
        engine::Time::SetTimeScale(1.0f);
        engine::Resources::ClearCache();
        GameDB::Instance().Uninit();
        ClientDataManager::Instance().Reset();
        ClientLocalDataManager::Instance().LocalData.reset();
        GameConfigManager::Instance().Clear();
        EventManger::Instance().Uninit();
        // The host goes before Runtime::Reset, and the directory it was given as its data path is
        // removed last.
        mHost.reset();
        engine::Runtime::Reset();
        engine::Settings::Global().Unset("StorageKey");
        Log::SetSink(nullptr);
        std::filesystem::remove_all(mDir);
    }
    engine::HeadlessHost& host() { return *mHost; }

private:
    std::filesystem::path mDir;
    std::unique_ptr<engine::HeadlessHost> mHost;
};

void BM_BattleFrameWithoutGun(benchmark::State& state)
{
    ShippedBattle world(12);
    engine::SceneManager::LoadSceneImmediate("game_scene");
    bool loaded = false;
    int tag = 0;
    EventManger& bus = EventManger::Instance();
    // The address of tag identifies the owner of both handlers, and the numbers 1 and 2 tell them
    // apart. The event arrives during the frames stepped below, not inside LoadSceneImmediate.
    bus.Register(GameEvent::GAME_SCENE_LOADED, EventFunc::Keyed(&tag, 1, [&](const engine::Args&) { loaded = true; }));
    // An endless challenge: every loss is revived at once.
    bus.Register(GameEvent::GAME_FAILED, EventFunc::Keyed(&tag, 2, [](const engine::Args&) {
        EventManger::Instance().Trigger(GameEvent::GAME_CONTINUE);
    }));
    for (int i = 0; i < 900 && !loaded; ++i) world.host().Step();
    if (!loaded) {
        // Leaving before the timed loop is how the library expects a skipped run to end; the error
        // then shows in the report in place of a time.
        state.SkipWithError("the game scene did not load");
        return;
    }
    // The configuration must be in the proxy before GAME_START is raised, because the start is
    // acted on with whatever battle is set there.
    GameDB::Instance().PlayerBattleProxy->InitBattleData(
        std::make_shared<BattleConfig>(GamePlayType::Challenge, GameModeType::Challenge));
    bus.Trigger(GameEvent::GAME_START, {2, 12});
    // Thirty frames outside the timed loop, so building the battle is not counted as frame time.
    world.host().Step(30);
    int frame = 0;
    int64_t kills = 0;
    for (auto _ : state) {
        // A target breaks every 20 frames; the last of a group slows time and moves the camera on.
        if (++frame % 20 == 0) {
            // The search through the scene falls inside the measured time, though only on each
            // twentieth frame.
            for (HitTarget* t : engine::GameObject::FindObjectsOfType<HitTarget>()) {
                // Skips targets already broken and those whose first frame has not run, since a
                // target gets its health only then. The break below keeps it to one hit per turn.
                if (t->dead() || !t->started() || !t->hitTarget) continue;
                t->hitTarget->SendMessageUpwards("OnHit", {1.0e6f, t->transform()->position()});
                ++kills;
                break;
            }
        }
        world.host().Step();
    }
    // Worth reading beside the time: 1200 frames hold 60 turns, so kills can reach 60, and a count
    // near zero means that an almost idle scene was measured. timeScale is only the value after
    // the last frame.
    state.counters["kills"] = static_cast<double>(kills);
    state.counters["timeScale"] = engine::Time::timeScale();
}
// The count is fixed so that the library does not choose its own; runs then cover the same stretch
// of battle and can be compared.
BENCHMARK(BM_BattleFrameWithoutGun)->Unit(benchmark::kMillisecond)->Iterations(1200);

void BM_LoadEightStyleScenes(benchmark::State& state)
{
    ShippedBattle world(70);
    for (auto _ : state) {
        for (int i = 1; i <= 8; ++i) {
            // Additive loading keeps the earlier scenes, so by the eighth load the other seven are
            // still in place.
            engine::SceneManager::LoadSceneImmediate("scene/style" + std::to_string(i), engine::LoadSceneMode::Additive);
        }
        state.PauseTiming();
        for (int i = 1; i <= 8; ++i) engine::SceneManager::UnloadSceneAsync("scene/style" + std::to_string(i));
        // Unloading is asynchronous, so a few frames let it finish before the next round loads the
        // same names. The timer is paused, which leaves only the loads in the result.
        world.host().Step(3);
        state.ResumeTiming();
    }
}
// One iteration is all eight scenes, so the reported time is for the set and not for a single
// scene. The resource cache is cleared in the constructor, not between iterations.
BENCHMARK(BM_LoadEightStyleScenes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
