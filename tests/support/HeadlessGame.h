#pragma once

// A new player's game on the headless host for benchmarks, lighter than the whole test world: a
// private data folder with a fixed scrambling key, logging silenced, and everything the player data
// touches put back when it ends. Tables are the caller's, installed before NewPlayer.

#include "tests/support/ShippedTables.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

#include "battle/BattleModule.h"
#include "collection/CollectionModule.h"
#include "data/config/GameConfigManager.h"
#include "data/player/ClientDataManager.h"
#include "data/player/ClientLocalDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/settings/Settings.h"
#include "framework/services/EventManger.h"
#include "framework/services/Log.h"
#include "app/startup/StartupTypes.h"
#include "tests/support/BuildPaths.h"

namespace gametest {

class HeadlessGame {
public:
    /// name names the data folder (one a process); the host runs with options and that folder.
    explicit HeadlessGame(const std::string& name, engine::HeadlessOptions options = {})
    {
        engine::Runtime::Reset();
        EventManger::Instance().Uninit();
        Log::SetSink([](LogType, const std::string&, const engine::Object*) {});
        mDir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mDir);
        options.dataPath = mDir.string();
        mHost = std::make_unique<engine::HeadlessHost>(options);
        engine::Application::SetPersistentDataPath(mDir.string());
        engine::Settings::Global().SetEnvironmentLookup({});
        engine::Settings::Global().Set("StorageKey", "abcde");
    }
    ~HeadlessGame()
    {
        engine::Time::SetTimeScale(1.0f);
        engine::Resources::ClearCache();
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
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    /// The shipped resources and every shipped table, the scene types registered.
    static void UseShippedContent()
    {
        RegisterStartupTypes();
        engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
        engine::Resources::ClearCache();
        ReadShippedTables();
    }

    /// A new player's record, to be filled in before StartPlayer.
    static PlayerSimpleData& NewPlayer()
    {
        RegisterPlayerDataProxies();
        RegisterCollectionProxies();
        RegisterBattleProxies();
        ClientDataManager::Instance().InitNewPlayer();
        return *ClientDataManager::Instance().SimpleData;
    }
    /// Starts the player container on the record.
    static void StartPlayer() { GameDB::Instance().Init(); }

    engine::HeadlessHost& host() { return *mHost; }

private:
    std::filesystem::path mDir;
    std::unique_ptr<engine::HeadlessHost> mHost;
};

}  // namespace gametest
