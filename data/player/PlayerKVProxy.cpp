/*
 * Keeps a parsed copy of the record's KV text, answers reads from it and writes the whole object
 * back on a change. The static helpers reach the store through the running container and do
 * nothing harmful to callers when there is none.
 */
#include "data/player/PlayerKVProxy.h"

#include "data/player/GameDB.h"

#include "data/player/ClientDataManager.h"
#include "data/player/OutsideJson.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/data/Json.h"
#include "framework/services/Log.h"

PlayerKVProxy::PlayerKVProxy() : mJObject(std::make_unique<engine::Json>(engine::Json::object())) {}

PlayerKVProxy::~PlayerKVProxy() = default;

// Emptying the store first keeps entries of an earlier record out. Unreadable text stays in the
// record until the next Set replaces it.
void PlayerKVProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
    *mJObject = engine::Json::object();
    if (!mData || mData->KV.empty()) return;
    engine::JsonDocument doc;
    if (engine::JsonDocument::Parse(mData->KV, doc, nullptr, OutsideJsonLimits()) && doc.root.is_object()) {
        *mJObject = std::move(doc.root);
    } else {
        // The text also comes from the server; a broken store starts empty rather than failing.
        Log::Warning("PlayerKVProxy: KV is not a JSON object, starting an empty store");
    }
}

void PlayerKVProxy::Uninit()
{
    mData.reset();
}

std::string PlayerKVProxy::Get(const std::string& key) const
{
    auto it = mJObject->find(key);
    if (it == mJObject->end() || it->is_null()) return std::string();
    if (it->is_string()) return it->get<std::string>();
    // Values that are not strings come back as JSON text, so a stored number 5 reads as "5".
    return engine::DumpJson(*it);
}

void PlayerKVProxy::Set(const std::string& key, const std::string& value)
{
    (*mJObject)[key] = value;
    if (mData) mData->KV = engine::DumpJson(*mJObject);
}

PlayerKVProxy* PlayerKVProxy::Current()
{
    // The pointer is borrowed from the container, so do not keep it beyond the container's life.
    return GameDB::HasInstance() ? GameDB::Instance().PlayerKVProxy.get() : nullptr;
}

std::string PlayerKVProxy::CurrentGet(const std::string& key)
{
    const PlayerKVProxy* kv = Current();
    return kv ? kv->Get(key) : std::string();
}

void PlayerKVProxy::CurrentSet(const std::string& key, const std::string& value)
{
    if (PlayerKVProxy* kv = Current()) {
        kv->Set(key, value);
    }
}
