#pragma once

// Shared set-up for the player-data tests: a headless host (clock, timers), a private data
// folder with a fixed scrambling key, small content tables, and event counting.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/player/ClientDataManager.h"
#include "data/player/ClientLocalDataManager.h"
#include "activities/ActivitiesModule.h"
#include "battle/BattleModule.h"
#include "collection/CollectionModule.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/data/DateTime.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/settings/Settings.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/Log.h"
#include "framework/util/NativeUtil.h"

namespace player_test {

namespace fs = std::filesystem;

/// UTC ticks of a local wall-clock time in the host's UTC+8 zone.
inline int64_t UtcTicksOfLocal(int y, int mo, int d, int h, int mi, int s)
{
    return engine::DateTime(y, mo, d, h, mi, s).Ticks() - 8LL * 3600 * 10000000LL;
}

/// Item ids of the test item table: 100001 + (type - 1), so the id tells the type.
inline int32_t ItemIdOf(int type)
{
    return 100000 + type;
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Runtime::Reset();
        EventManger::Instance().Uninit();
        mDir = fs::temp_directory_path() / ("player_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        MakeHost(UtcTicksOfLocal(2024, 3, 10, 12, 0, 0));
        engine::Settings::Global().SetEnvironmentLookup({});
        engine::Settings::Global().Set("StorageKey", "abcde");
        Log::SetSink([this](LogType type, const std::string& line, const engine::Object*) {
            if (type == LogType::Error) mErrors.push_back(line);
        });
        NativeUtil::ResetForTests();
        InstallTables();
        // The bag and the other idle-economy proxies live with the gun collection.
        RegisterCollectionProxies();
        RegisterBattleProxies();
        // The task book (and the other daily features) live in activities/.
        RegisterActivitiesProxies();
        ClientDataManager::Instance().Reset();
        ClientLocalDataManager::Instance().LocalData.reset();
    }

    void TearDown() override
    {
        GameDB::Instance().Uninit();
        ClientDataManager::Instance().Reset();
        ClientLocalDataManager::Instance().LocalData.reset();
        GameConfigManager::Instance().Clear();
        LogicUtil::FlyHandler = nullptr;
        LogicUtil::GetAniHandler = nullptr;
        PlayerBaseProxy::SoundPlayer = nullptr;
        PlayerBaseProxy::LevelUpCoinReporter = nullptr;
        EventManger::Instance().Uninit();
        Log::SetSink(nullptr);
        engine::Settings::Global().Unset("StorageKey");
        mHost.reset();
        engine::Runtime::Reset();
        NativeUtil::ResetForTests();
        fs::remove_all(mDir);
    }

    void MakeHost(int64_t startUtcTicks, double frameTime = 1.0 / 60.0)
    {
        mHost.reset();
        engine::HeadlessOptions options;
        options.startUtcTicks = startUtcTicks;
        options.frameTime = frameTime;
        options.dataPath = mDir.string();
        mHost = std::make_unique<engine::HeadlessHost>(options);
        engine::Application::SetPersistentDataPath(mDir.string());
    }

    /// Levels 1..5 with cumulative thresholds 100, 300, 600, 1000, 1500; bag slots 4..8; each
    /// level L grants 100 x L gold and L diamonds. Items 100001.. have type = id - 100000.
    virtual void InstallTables()
    {
        auto levels = std::make_shared<Configs::CfgPlayerLevel>();
        const int thresholds[] = {100, 300, 600, 1000, 1500};
        for (int level = 1; level <= 5; ++level) {
            Configs::PlayerLevelData row;
            row.id = level;
            row.nextLevelExp = engine::Decimal(thresholds[level - 1]);
            row.posCnt = 3 + level;
            row.rewards = {static_cast<int32_t>(AppConst::GoldId), static_cast<int32_t>(AppConst::DiamondId)};
            row.num = {engine::Decimal(100 * level), engine::Decimal(level)};
            levels->Add(std::to_string(level), row);
        }
        SetLevels(levels);
        auto items = std::make_shared<Configs::CfgItemBase>();
        for (int type = 1; type <= 11; ++type) {
            Configs::ItemBaseData row;
            row.id = ItemIdOf(type);
            row.type = type;
            row.time = type == 4 ? 60 : 3;
            items->Add(std::to_string(row.id), row);
        }
        GameConfigManager::Instance().CfgItemBase = items;
        auto mountings = std::make_shared<Configs::CfgMountings>();
        for (int id = 1; id <= 15; ++id) {
            Configs::MountingsData row;
            row.id = 300000 + id;
            row.colour = (id - 1) / 3 + 1;  // three of each colour 1..5
            row.type = (id - 1) % 3 + 1;    // barrel, trigger, magazine: three slots
            row.offline = 0.1f;             // on every row, so that any two pieces add 0.2
            mountings->Add(std::to_string(row.id), row);
        }
        GameConfigManager::Instance().CfgMountings = mountings;
    }

    static void SetLevels(std::shared_ptr<Configs::CfgPlayerLevel> levels)
    {
        GameConfigManager::Instance().CfgPlayerLevel = std::move(levels);
    }

    /// A new player record held by the data manager, and the container started on it.
    PlayerSimpleData& StartNewPlayer()
    {
        ClientDataManager::Instance().InitNewPlayer();
        GameDB::Instance().Init();
        return *ClientDataManager::Instance().SimpleData;
    }

    /// Counts raises of an event and keeps their arguments.
    struct EventLog {
        std::vector<engine::Args> calls;
        size_t Count() const { return calls.size(); }
    };
    EventLog& Listen(const char* name)
    {
        auto log = std::make_shared<EventLog>();
        mLogs.push_back(log);
        EventManger::Instance().Register(
            name, EventFunc::Keyed(log.get(), 0, [log](const engine::Args& args) { log->calls.push_back(args); }));
        return *log;
    }

    std::string ReadFileBytes(const std::string& name) const
    {
        std::ifstream in(mDir / name, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    void WriteFileBytes(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(mDir / name, std::ios::binary) << bytes;
    }

    fs::path mDir;
    std::unique_ptr<engine::HeadlessHost> mHost;
    std::vector<std::string> mErrors;
    std::vector<std::shared_ptr<EventLog>> mLogs;
};

}  // namespace player_test
