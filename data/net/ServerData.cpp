#include "data/net/ServerData.h"

#include <limits>
#include <string>

#include "data/net/ReplyLog.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerSimpleData.h"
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
