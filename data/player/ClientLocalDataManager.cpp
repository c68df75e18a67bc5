/*
 * Turns the text of the device save into the held record and back. Loading either puts the parsed
 * record in LocalData or falls through to one path that builds a default record and tries to write
 * it, so LocalData is set on every return. A new record is filled completely before it replaces
 * the held one.
 */
#include "data/player/ClientLocalDataManager.h"

#include "data/player/OutsideJson.h"
#include "data/player/PlayerLocalData.h"
#include "engine/data/Json.h"
#include "engine/data/Record.h"
#include "framework/services/Log.h"
#include "framework/util/StorageUtil.h"

void ClientLocalDataManager::LoadClientData()
{
    StorageReadResult read = StorageUtil::Read(FileName);
    if (read.status == StorageReadStatus::Ok) {
        engine::JsonDocument doc;
        if (engine::JsonDocument::Parse(read.text, doc, nullptr, OutsideJsonLimits()) && doc.root.is_object()) {
            auto it = doc.root.find(RootKey);
            if (it != doc.root.end() && it->is_object()) {
                auto rec = std::make_shared<PlayerLocalData>();
                engine::ReadRecord(*rec, doc, *it, engine::JsonPointerChild("", RootKey));
                LocalData = rec;
                return;
            }
        }
    }
    // Without the key the file cannot be told good from bad: it stays, and the new record lives
    // in memory only (saving is refused too).
    if (read.status != StorageReadStatus::Missing && read.status != StorageReadStatus::NoKey) {
        // A file that was read but does not parse, or has no object under RootKey, also ends up
        // here. The move must come before CreateLocalData, whose save goes to the same name.
        Log::Error("ClientLocalDataManager: playerLocal.data is unreadable, kept aside");
        StorageUtil::MoveAside(FileName);
    }
    CreateLocalData();
}

void ClientLocalDataManager::InitNewPlayer()
{
    auto rec = std::make_shared<PlayerLocalData>();
    engine::ResetRecord(*rec);
    LocalData = rec;
}

bool ClientLocalDataManager::SaveClientData()
{
    if (!LocalData) return false;
    engine::Json root = engine::Json::object();
    root[RootKey] = LocalData->ToJsonData();
    return StorageUtil::Save(FileName, engine::DumpJson(root, 2));
}

void ClientLocalDataManager::CreateLocalData()
{
    InitNewPlayer();
    SaveClientData();
}
