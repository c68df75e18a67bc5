#pragma once

// Reading a game's save from its data folder while the game runs in another process, and waiting
// for the save its hall's entry writes.

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "data/player/ClientDataManager.h"
#include "engine/core/Application.h"
#include "framework/util/StorageUtil.h"

namespace e2etest {

/// The "PlayerData" object of the save in folder, read with key; null when unreadable.
inline nlohmann::json SavedRecord(const std::filesystem::path& folder, const std::u16string& key)
{
    const std::string before = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath(folder.string());
    const StorageReadResult read = StorageUtil::Read(ClientDataManager::FileName, key);
    engine::Application::SetPersistentDataPath(before);
    if (read.status != StorageReadStatus::Ok) return nullptr;
    const nlohmann::json doc = nlohmann::json::parse(read.text, nullptr, false);
    return doc.is_object() && doc.contains("PlayerData") ? doc["PlayerData"] : nlohmann::json();
}

/// The hall's stamp in the save of the game's own key in folder; 0 when there is none.
inline double SavedHallStamp(const std::filesystem::path& folder)
{
    const nlohmann::json rec = SavedRecord(folder, u"qzmvk");
    return rec.is_object() ? rec.value("PrevActiveTime", 0.0) : 0.0;
}

/// Waits until the save in folder carries the hall's stamp (the hall's entry saves it): the game
/// is in the hall. A start-up is work a loaded machine slows (4 s under the sanitizers, four
/// minutes there at the lowest priority on a core beside a busy loop): only a game that never gets
/// there misses ten minutes.
inline bool WaitForHallSave(const std::filesystem::path& folder)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (std::chrono::steady_clock::now() < end) {
        if (SavedHallStamp(folder) > 0.0) return true;
        ::usleep(50 * 1000);
    }
    return false;
}

}  // namespace e2etest
