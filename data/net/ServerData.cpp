#include "data/net/ServerData.h"

#include <limits>
#include <string>
#include <vector>

#include "data/net/ReplyLog.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerSimpleData.h"
#include "data/player/PlayerSimpleDataFields.h"
#include "engine/data/Json.h"
#include "framework/util/CastUtil.h"
#include "framework/services/Log.h"

namespace {

/// A reply value as log text: strings as they are, other values as compact JSON, absent as "";
/// both bounded, as the reply is only logged.
std::string ValueText(const engine::Json& obj, const char* key)
{
    if (!obj.is_object()) return {};
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return {};
    if (!it->is_string()) return ReplyLog::Text(*it);
    const std::string& text = it->get_ref<const std::string&>();
    return text.size() <= ReplyLog::kMaxLogChars ? text : ReplyLog::Text(*it);
}

/// The fields every complete record holds a value in. A list field may be null, and a server
/// that stores records as merge patches drops a null key: those may be absent.
const std::vector<const char*>& AlwaysHeldFields()
{
    using PlayerSimpleDataFields::JsonKind;
    static const std::vector<const char*> names = [] {
        std::vector<const char*> out;
#define SD_HELD(name, kind) \
    if (JsonKind::kind != JsonKind::NullableText) out.push_back(#name);
#define SD_HELD_DEFAULT(name, kind, def) SD_HELD(name, kind)
        PLAYER_SIMPLE_DATA_FIELDS(SD_HELD, SD_HELD_DEFAULT, SD_HELD_DEFAULT)
#undef SD_HELD
#undef SD_HELD_DEFAULT
        return out;
    }();
    return names;
}

/// The always-held fields a server copy lacks, as "A, B, C and 40 more" (empty when none).
std::string LackedFieldsOf(const engine::Json& data, size_t& count)
{
    constexpr size_t kNamed = 6;
    std::string names;
    count = 0;
    for (const char* name : AlwaysHeldFields()) {
        if (data.contains(name)) continue;
        if (++count <= kNamed) names += (names.empty() ? "" : ", ") + std::string(name);
    }
    if (count > kNamed) names += " and " + std::to_string(count - kNamed) + " more";
    return names;
}

const engine::Json& DataOf(const engine::Json& reply)
{
    static const engine::Json kEmpty = engine::Json::object();
    if (!reply.is_object()) return kEmpty;
    const auto it = reply.find("data");
    return (it != reply.end() && it->is_object()) ? *it : kEmpty;
}

}  // namespace

ServerData::ServerData() : SimpleData(std::make_shared<PlayerSimpleData>()) {}

uint32_t ServerData::ReadUid(const engine::Json& data)
{
    if (!data.is_object()) return 0;
    const auto it = data.find("uid");
    if (it == data.end()) return 0;
    if (it->is_number_unsigned()) {
        const uint64_t v = it->get<uint64_t>();
        return v <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(v) : 0u;
    }
    if (it->is_number_integer()) {
        const int64_t v = it->get<int64_t>();
        return (v > 0 && v <= static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) ? static_cast<uint32_t>(v) : 0u;
    }
    if (it->is_string()) return CastUtil::ParseUint(it->get<std::string>(), 0u);
    return 0;
}

void ServerData::LoadFromServer(const engine::Json& reply)
{
    Log::Debug("code: " + ValueText(reply, "code") + " msg: " + ValueText(reply, "msg"));
    const engine::Json& data = DataOf(reply);
    Uid = ReadUid(data);
    IsEmpty = !data.contains("CharLevel");
    if (IsEmpty) return;
    auto rec = std::make_shared<PlayerSimpleData>();
    ClientDataManager::InitDefaultFields(data, *rec);
    SimpleData = std::move(rec);
    const auto ok = data.find("isDataOk");
    const bool notOk = ok != data.end() && ok->is_string() && ok->get<std::string>() == "false";
    ServerCmd = notOk ? ::ServerCmd::NotOK : ::ServerCmd::OK;
    // The game always sends whole records: a copy without some of their fields is not one to fill
    // in with defaults over a played record.
    size_t lacked = 0;
    LackedFields = LackedFieldsOf(data, lacked);
    IsDamaged = lacked > 0;
    if (IsDamaged) LackedFields = std::to_string(lacked) + " fields (" + LackedFields + ")";
}

ServerData::JudegResult ServerData::Judge()
{
    Log::Debug("[ServerData] Judge()");
    ClientDataManager& client = ClientDataManager::Instance();
    if (!client.SimpleData) {
        // The resources-loaded step always leaves a local record; without one there is nothing to judge.
        Log::Error("[ServerData] Judge() without a local record");
        return JudegResult::None;
    }
    if (IsDamaged) {
        // Said where the player's terminal shows it: the run goes on with the local record and,
        // behind the gate, without the server.
        Log::Warning("[ServerData] the server's copy of the record lacks " + LackedFields +
                     " a complete record has: the local record stays, and nothing is sent to the server this run");
        return JudegResult::None;
    }
    PlayerSimpleData& local = *client.SimpleData;
    if (local.Uid == 0) local.Uid = Uid;
    const bool containerReady = GameDB::HasInstance() && GameDB::Instance().IsInitComplete;

    if (IsEmpty) {
        Log::Debug("Judge: server empty.");
        Copy();
        IsEmpty = false;
        client.MarkJudged();
        return JudegResult::ServerCreate;
    }
    if (local.Uid != Uid && !client.IsFresh) {
        // Only an answer after the resources gets here with another uid (the resources-loaded
        // step sorts the uids out): another player's record, which the one the proxies hold may
        // neither join nor give way to now. Both stay apart for the run; the next start keeps
        // the local one aside and takes the server's.
        Log::Warning("[ServerData] the server holds the record of uid " + std::to_string(Uid) + ", not this one's (uid " +
                     std::to_string(local.Uid) + "): nothing is sent to the server this run");
        IsHigherThanClient = true;
        return JudegResult::None;
    }
    if (client.IsFresh) {
        // A record made new because nothing could be read is never merged over the server's.
        if (containerReady) {
            // The proxies already hold it: the run goes on with it, the gate keeps it off the
            // server, and it stays marked so the next start takes the server copy.
            Log::Debug("Judge: fresh local record, server copy kept.");
            IsHigherThanClient = true;
            return JudegResult::None;
        }
        Log::Debug("Judge: fresh local record, server copy taken.");
        client.SimpleData = SimpleData;
        client.MarkJudged();
        client.SaveClientData();
        return JudegResult::None;
    }
    client.MarkJudged();
    Log::Debug("Judge: merge.");
    if (local.CharLevel >= SimpleData->CharLevel) {
        Merge();
        return JudegResult::ServerUpdate;
    }
    if (containerReady) {
        // The proxies already hold the local record; swapping it now would split the game state.
        IsHigherThanClient = true;
        return JudegResult::None;
    }
    // The server's copy may hold lifetime counts older than the device's (a count uploaded late,
    // or never): taken over, it keeps the larger of the two.
    SimpleData->KeepLargerLifetimeCounts(local);
    client.SimpleData = SimpleData;
    return JudegResult::ServerUpdate;
}

bool ServerData::Merge()
{
    Log::Debug("[ServerData] Merge()");
    const auto& local = ClientDataManager::Instance().SimpleData;
    if (!local) return false;
    return SimpleData->MergeNewData(*local);
}

void ServerData::Copy()
{
    Log::Debug("[ServerData] Copy()");
    SimpleData = ClientDataManager::Instance().SimpleData;
}

engine::Json ServerData::ToJsonData()
{
    return SimpleData ? SimpleData->ToJsonData() : engine::Json::object();
}
