#include "data/player/ClientDataManager.h"

#include "data/player/ClientLocalDataManager.h"
#include "data/player/OutsideJson.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/bridge/SafeFile.h"
#include "engine/data/Json.h"
#include "engine/data/Record.h"
#include "framework/services/Log.h"
#include "framework/util/StorageUtil.h"

namespace {

/// The wrapped record of a save file, or null when the text cannot be used.
const engine::Json* FindWrapped(const engine::JsonDocument& doc, const char* rootKey)
{
    if (!doc.root.is_object()) return nullptr;
    auto it = doc.root.find(rootKey);
    if (it == doc.root.end() || !it->is_object()) return nullptr;
    return &*it;
}

/// False only when the saves exist and none of them opens with the key: then the key is wrong
/// (one that opens means the key is right and the other file is damaged). A file that cannot be
/// read at all (a folder or a pipe in its place, a read error) says nothing about the key.
bool KeyOpensTheSaves()
{
    struct Save {
        const char* file;
        const char* rootKey;
    };
    static constexpr Save kSaves[] = {{ClientDataManager::FileName, ClientDataManager::RootKey},
                                      {ClientLocalDataManager::FileName, ClientLocalDataManager::RootKey}};
    int present = 0;
    for (const Save& save : kSaves) {
        const StorageReadResult read = StorageUtil::Read(save.file);
        if (read.status == StorageReadStatus::Missing || read.status == StorageReadStatus::Failed) continue;
        ++present;
        if ((read.status == StorageReadStatus::Ok || read.status == StorageReadStatus::TooLong) &&
            StorageUtil::OpensWith(read.text, save.rootKey)) {
            return true;
        }
    }
    return present < 2;
}

}  // namespace

void ClientDataManager::Init()
{
    // A key problem is a configuration error, said once here at start-up; the run then plays on
    // a fresh record and leaves every existing save untouched.
    engine::SafeFile::RemoveLeftover(StorageUtil::PathOf(FileName));
    engine::SafeFile::RemoveLeftover(StorageUtil::PathOf(ClientLocalDataManager::FileName));
    if (StorageUtil::CheckKey() && !KeyOpensTheSaves()) StorageUtil::RefuseKey();
    LoadClientData();
    ClientLocalDataManager::Instance().Init();
}

void ClientDataManager::LoadClientData()
{
    IsFresh = false;
    UidBefore = 0;
    UidGiven = 0;
    StorageReadResult read = StorageUtil::Read(FileName);
    // Without the key the file cannot be told good from bad: it stays where it is.
    if (read.status == StorageReadStatus::Missing || read.status == StorageReadStatus::NoKey) return;
    if (read.status == StorageReadStatus::Ok) {
        engine::JsonDocument doc;
        std::string error;
        if (engine::JsonDocument::Parse(read.text, doc, &error, OutsideJsonLimits())) {
            if (const engine::Json* node = FindWrapped(doc, RootKey)) {
                auto rec = std::make_shared<PlayerSimpleData>();
                engine::ReadRecord(*rec, doc, *node, engine::JsonPointerChild("", RootKey));
                rec->ApplyValueRules();
                SimpleData = rec;
                const auto fresh = doc.root.find(FreshKey);
                IsFresh = fresh != doc.root.end() && fresh->is_boolean() && fresh->get<bool>();
                // A wrapper uid that is not a 32-bit count is as none.
                auto wrapperUid = [&doc](const char* key) {
                    const auto it = doc.root.find(key);
                    return it != doc.root.end() && it->is_number_unsigned() && *it <= UINT32_MAX ? it->get<uint32_t>() : 0u;
                };
                UidBefore = wrapperUid(UidBeforeKey);
                UidGiven = wrapperUid(UidGivenKey);
                return;
            }
            Log::Error("ClientDataManager: player.data has no PlayerData object");
        } else {
            Log::Error("ClientDataManager: player.data is not JSON: " + error);
        }
    } else {
        Log::Error("ClientDataManager: player.data cannot be read");
    }
    // Keep the unreadable file for inspection; the start-up then makes a new player or takes
    // the server copy, and that write must not destroy the old data.
    if (!StorageUtil::MoveAside(FileName)) {
        Log::Error("ClientDataManager: could not move player.data aside");
    }
}

void ClientDataManager::InitNewPlayer()
{
    SimpleData = std::make_shared<PlayerSimpleData>(PlayerSimpleData::CreateNew());
    IsFresh = true;
    UidBefore = 0;
    UidGiven = 0;
}

void ClientDataManager::InitDefaultFields(const nlohmann::ordered_json& obj, PlayerSimpleData& rec)
{
    engine::ReadRecord(rec, obj);
    rec.ApplyValueRules();
}

std::string ClientDataManager::SavedText() const
{
    engine::Json root = engine::Json::object();
    root[RootKey] = SimpleData->ToJsonData();
    if (IsFresh) root[FreshKey] = true;
    if (UidBefore != 0) root[UidBeforeKey] = UidBefore;
    if (UidGiven != 0) root[UidGivenKey] = UidGiven;
    return engine::DumpJson(root, 2);
}

bool ClientDataManager::SaveClientData()
{
    if (!SimpleData) return false;
    std::string text = SavedText();
    if (!StorageUtil::Save(FileName, text)) return false;
    mLastSaved = std::move(text);
    return true;
}

bool ClientDataManager::SaveClientDataIfChanged()
{
    if (!SimpleData) return false;
    std::string text = SavedText();
    if (!mLastSaved.empty() && text == mLastSaved) return true;
    if (!StorageUtil::Save(FileName, text)) return false;
    mLastSaved = std::move(text);
    return true;
}

bool ClientDataManager::KeepRecordAside()
{
    if (!SimpleData) return false;
    engine::Json root = engine::Json::object();
    root[RootKey] = SimpleData->ToJsonData();
    if (IsFresh) root[FreshKey] = true;
    const std::string name = StorageUtil::FreeName(FileName, ".uid-" + std::to_string(SimpleData->Uid));
    if (!StorageUtil::Save(name, engine::DumpJson(root, 2))) {
        Log::Error("ClientDataManager: could not keep the replaced record aside");
        return false;
    }
    Log::Info("ClientDataManager: the replaced record is kept as " + name);
    return true;
}

void ClientDataManager::MarkJudged()
{
    IsFresh = false;
}

void ClientDataManager::CreateClientData()
{
    InitNewPlayer();
    SaveClientData();
    ClientLocalDataManager::Instance().InitNewPlayer();
    ClientLocalDataManager::Instance().SaveClientData();
}

void ClientDataManager::MoveToUidOfEmptyServer(uint32_t uid)
{
    if (!SimpleData || SimpleData->Uid == uid) return;
    // Over several servers without the record, the way back is to the first uid, the own one.
    if (UidBefore == 0) UidBefore = SimpleData->Uid;
    if (UidBefore == uid) UidBefore = 0;
    UidGiven = UidBefore != 0 ? uid : 0u;
    SimpleData->Uid = uid;
    SaveClientData();
}

bool ClientDataManager::MoveToGivenUid(uint32_t uid)
{
    if (!SimpleData || IsFresh || UidGiven == 0 || UidGiven != uid || SimpleData->Uid == uid) return false;
    Log::Info("ClientDataManager: the server that gave the record uid " + std::to_string(uid) +
              " holds its copy: the played record takes that uid again from uid " + std::to_string(SimpleData->Uid));
    if (UidBefore == 0) UidBefore = SimpleData->Uid;
    SimpleData->Uid = uid;
    SaveClientData();
    return true;
}

bool ClientDataManager::ReturnToOwnUid(uint32_t uid, const PlayerSimpleData& server)
{
    if (!SimpleData || IsFresh || UidBefore == 0 || UidBefore != uid || SimpleData->Uid == uid) return false;
    Log::Info("ClientDataManager: the server holds the record of uid " + std::to_string(uid) +
              " again: the played record returns to it from uid " + std::to_string(SimpleData->Uid));
    SimpleData->Uid = uid;
    SimpleData->KeepLargerLifetimeCounts(server);
    // The uid the other server gave stays known: its copy there is still this record's.
    UidBefore = 0;
    SaveClientData();
    return true;
}

void ClientDataManager::LoadFromServer(const nlohmann::ordered_json& reply)
{
    static const engine::Json kEmpty = engine::Json::object();
    const engine::Json* data = &kEmpty;
    if (reply.is_object()) {
        auto it = reply.find("data");
        if (it != reply.end() && it->is_object()) data = &*it;
    }
    auto rec = std::make_shared<PlayerSimpleData>();
    InitDefaultFields(*data, *rec);
    // A played record of this device gives way to the server's copy, but its lifetime counts
    // never go down (a fresh or another player's record was set aside before this).
    if (SimpleData && !IsFresh) rec->KeepLargerLifetimeCounts(*SimpleData);
    SimpleData = rec;
    IsFresh = false;
    UidBefore = 0;
    UidGiven = 0;
    SaveClientData();
}

void ClientDataManager::Reset()
{
    SimpleData.reset();
    IsFresh = false;
    UidBefore = 0;
    UidGiven = 0;
    ctime.clear();
    token.clear();
    mLastSaved.clear();
}
