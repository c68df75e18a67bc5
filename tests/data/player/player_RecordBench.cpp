// Saving and loading a full player record through the scrambled save file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/Application.h"
#include "engine/settings/Settings.h"
#include "framework/services/Log.h"

namespace {

namespace fs = std::filesystem;

/// A record with every field filled as a long-running player's would be.
void FillRecord(PlayerSimpleData& rec)
{
    // Assigning a whole new record first means a field not set below holds what CreateNew gives
    // it, whatever the record held before.
    rec = PlayerSimpleData::CreateNew();
    rec.Uid = 123456;
    rec.CharName = "玩家12345";
    // These 27 digits are more than a 64-bit integer can hold, which exercises the amount as text.
    rec.GoldStr = "123456789012345678901234567";
    rec.TotalGoldStr = "79228162514264337593543950335";
    rec.CharExpStr = "987654321";
    rec.Gem = 123456789;
    rec.PrevActiveTime = 1710072000.125;
    rec.DailyTaskIDList = "1001|1002|1003|1004|1005";
    rec.DailyTaskDoneList = "1001|1002";
    rec.AchieveTaskDoneList = "2001|2002|2003|2004|2005|2006|2007|2008";
    rec.TaskTotalData = "1200|300|4500000|98000|250";
    rec.TaskDailyData = "12|3|45000|980|2";
    std::string mix;
    // Only level 1 goes without a leading bar, so the text reads "1,7|2,14" and so on up to
    // "60,420".
    for (int level = 1; level <= 60; ++level)
        mix += (level > 1 ? "|" : "") + std::to_string(level) + "," + std::to_string(level * 7);
    rec.TaskTotalMixData = mix;
    rec.TaskDailyMixData = mix;
    rec.GunBuyCntDicStr = mix;
    rec.UnlockWeaEffL = "200001|200002|200003|200004|200005";
    rec.EquipPendantIdList = "300011|300021|300031|0|0|0";
    rec.TotalPendantIdList = "300011_2|300021_1|300031_4|300041_1|300051_2|300061_3";
    std::string kv = "{";
    // The first entry gets no comma, which keeps the text valid JSON:
    // {"K0":"1710072000.5","K1":"1710072000.5"} and so on, up to K29. The closing brace is added
    // on assignment.
    for (int i = 0; i < 30; ++i) kv += (i ? "," : "") + std::string("\"K") + std::to_string(i) + "\":\"1710072000.5\"";
    rec.KV = kv + "}";
}

// Gives a benchmark its own data folder, storage key and silent log for as long as the object
// lives. It must be built before the first save or load.
class RecordFiles {
public:
    RecordFiles()
    {
        // The process id keeps two benchmark runs at the same time out of each other's files.
        mDir = fs::temp_directory_path() / ("player_bench_" + std::to_string(::getpid()));
        fs::create_directories(mDir);
        engine::Application::SetPersistentDataPath(mDir.string());
        engine::Settings::Global().Set("StorageKey", "abcde");
        // The empty sink drops log lines, so printing them does not count towards the measured
        // time.
        Log::SetSink([](LogType, const std::string&, const engine::Object*) {});
    }
    ~RecordFiles()
    {
        Log::SetSink(nullptr);
        fs::remove_all(mDir);
    }

private:
    fs::path mDir;
};

void BM_SaveFullRecord(benchmark::State& state)
{
    RecordFiles files;
    auto& manager = ClientDataManager::Instance();
    manager.SimpleData = std::make_shared<PlayerSimpleData>();
    FillRecord(*manager.SimpleData);
    // The record is filled once outside the loop, so only the save is timed.
    for (auto _ : state) benchmark::DoNotOptimize(manager.SaveClientData());
}
BENCHMARK(BM_SaveFullRecord);

void BM_LoadFullRecord(benchmark::State& state)
{
    RecordFiles files;
    auto& manager = ClientDataManager::Instance();
    manager.SimpleData = std::make_shared<PlayerSimpleData>();
    FillRecord(*manager.SimpleData);
    // The loop below needs a file to read, and this one untimed save provides it for all passes.
    manager.SaveClientData();
    for (auto _ : state) {
        // Dropping the held record makes each pass start with none, so a record still held
        // afterwards must come from that load.
        manager.SimpleData.reset();
        manager.LoadClientData();
        benchmark::DoNotOptimize(manager.SimpleData);
    }
    // A load that fails early would look fast, so the run is marked as an error instead of giving
    // a misleading time.
    if (!manager.IsDataValid()) state.SkipWithError("record did not load");
}
BENCHMARK(BM_LoadFullRecord);

}  // namespace
