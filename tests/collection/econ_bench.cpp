// The hall economy per frame: twelve producing slots on the headless host, every tick credited to
// the wallet as the hall's board does. The top bar's rate, read when the bag changes rather than
// every frame, is measured on its own.
//
// To add the other running parts of the hall economy (a supply, a speed-up, a privilege), start
// them in HallEconomy::StartNeighbours below.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "collection/CollectionModule.h"
#include "collection/PlayerMixProxy.h"
#include "data/config/GameConfigManager.h"
#include "data/player/ClientDataManager.h"
#include "data/player/ClientLocalDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/data/DateTime.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/settings/Settings.h"
#include "framework/EventManger.h"
#include "framework/EventName.h"
#include "framework/Log.h"

namespace {

class HallEconomy {
public:
    HallEconomy()
    {
        engine::Runtime::Reset();
        EventManger::Instance().Uninit();
        Log::SetSink([](LogType, const std::string&, const engine::Object*) {});
        mDir = std::filesystem::temp_directory_path() / ("econ_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mDir);
        engine::HeadlessOptions options;
        options.startUtcTicks = engine::DateTime(2024, 3, 10, 4, 0, 0).Ticks();
        options.dataPath = mDir.string();
        mHost = std::make_unique<engine::HeadlessHost>(options);
        engine::Application::SetPersistentDataPath(mDir.string());
        engine::Settings::Global().SetEnvironmentLookup({});
        engine::Settings::Global().Set("StorageKey", "abcde");
        InstallTables();

        RegisterPlayerDataProxies();
        RegisterCollectionProxies();
        ClientDataManager::Instance().InitNewPlayer();
        PlayerSimpleData& rec = *ClientDataManager::Instance().SimpleData;
        rec.GuideStep = 4;
        std::string bag;
        for (int i = 0; i < 12; ++i) {
            if (i > 0) bag += '|';
            bag += std::to_string(i) + "," + std::to_string(i + 3) + "," + std::to_string(i * 0.37) + ",True";
        }
        rec.BagItemsStr = bag;
        rec.MyGunMaxLevel = 14;
        rec.CurEquipId = 14;
        GameDB::Instance().Init();
        EventManger::Instance().Trigger(EventName::EVENT_GAME_ENTER_HALL);
        // The board credits every tick while the hall is shown.
        EventManger::Instance().Register(EventName::EVENT_ROLE_OUTPUT, EventFunc::Keyed(this, 0, [](const engine::Args& a) {
                                             GameDB::Instance().PlayerBaseProxy->AddGold(engine::ArgDecimal(a, 1), false);
                                         }));
        StartNeighbours();
        for (int i = 0; i < 120; ++i) mHost->Step();  // past the first ticks of every slot
    }

    ~HallEconomy()
    {
        GameDB::Instance().Uninit();
        ClientDataManager::Instance().Reset();
        ClientLocalDataManager::Instance().LocalData.reset();
        GameConfigManager::Instance().Clear();
        EventManger::Instance().Uninit();
        mHost.reset();
        engine::Runtime::Reset();
        engine::Settings::Global().Unset("StorageKey");
        Log::SetSink(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(mDir, ec);
    }

    /// One frame of the hall: the slots' timers and ticks, each tick credited.
    void Frame() { mHost->Step(); }

    int ProducingSlots() const
    {
        int count = 0;
        for (const auto& item : GameDB::Instance().PlayerMixProxy->BagItems()) count += item->IsTick() ? 1 : 0;
        return count;
    }

private:
    static void InstallTables()
    {
        auto weapons = std::make_shared<Configs::CfgWeapon>();
        for (int g = 1; g <= 40; ++g) {
            Configs::WeaponData row;
            row.id = g;
            row.goldCost = engine::Decimal(100 * g * g);
            row.offline = engine::Decimal(4 * g * g);
            row.experience = engine::Decimal(2 * g);
            row.diamondCost = 10 * g;
            weapons->Add(std::to_string(g), row);
        }
        GameConfigManager::Instance().CfgWeapon = weapons;
        auto levels = std::make_shared<Configs::CfgPlayerLevel>();
        Configs::PlayerLevelData level;
        level.id = 1;
        level.nextLevelExp = engine::Decimal(1000000);
        level.posCnt = 12;
        levels->Add("1", level);
        GameConfigManager::Instance().CfgPlayerLevel = levels;
    }

    /// The supply, the speed-up and the privilege running in the hall.
    void StartNeighbours() {}

    std::filesystem::path mDir;
    std::unique_ptr<engine::HeadlessHost> mHost;
};

void BM_HallEconomyFrame(benchmark::State& state)
{
    HallEconomy hall;
    if (hall.ProducingSlots() != 12) state.SkipWithError("not every slot produces");
    for (auto _ : state) hall.Frame();
    state.counters["slots"] = hall.ProducingSlots();
}
BENCHMARK(BM_HallEconomyFrame)->Unit(benchmark::kMicrosecond);

// The top bar's rate: every slot's output through the item rules.
void BM_HallEconomyRate(benchmark::State& state)
{
    HallEconomy hall;
    for (auto _ : state) benchmark::DoNotOptimize(GameDB::Instance().PlayerMixProxy->GetAverageOutputWithTotalUp());
}
BENCHMARK(BM_HallEconomyRate)->Unit(benchmark::kMicrosecond);

}  // namespace
