/*
 * Keeps one type-erased entry per registered proxy field, sorted by the field's place in GameDB,
 * and walks that list to create, initialise, visit and end the proxies. A walk sees just the
 * entries present when it starts, so a proxy registered during Init is not made until the next
 * one. The list is static: registrations outlive Uninit, and a later Init builds new proxies from
 * them.
 */
#include "data/player/CfgMuzzleFXProxy.h"
#include "data/player/GameDB.h"

#include <algorithm>

#include "data/player/ClientDataManager.h"
#include "data/player/ClientLocalDataManager.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerChallengeProxy.h"
#include "data/player/PlayerFreeGoldProxy.h"
#include "data/player/PlayerKVProxy.h"

std::vector<GameDB::Entry>& GameDB::Entries()
{
    static std::vector<Entry> entries;
    return entries;
}

void GameDB::AddEntry(Entry entry)
{
    std::vector<Entry>& entries = Entries();
    // Finds the first entry not before the new offset. With entries at 16 and 48, a new 32 goes in
    // front of 48, while a second 48 replaces the entry there.
    auto at = std::lower_bound(entries.begin(), entries.end(), entry.offset,
                               [](const Entry& e, std::size_t offset) { return e.offset < offset; });
    if (at != entries.end() && at->offset == entry.offset) {
        *at = std::move(entry);
    } else {
        entries.insert(at, std::move(entry));
    }
}

void GameDB::RemoveEntry(std::size_t offset)
{
    std::erase_if(Entries(), [offset](const Entry& e) { return e.offset == offset; });
}

std::size_t GameDB::RegisteredCount()
{
    return Entries().size();
}

void GameDB::Init()
{
    RegisterPlayerDataProxies();
    IsInitComplete = false;
    // A copy: an Init that registers another proxy must not disturb the walk.
    const std::vector<Entry> entries = Entries();
    // All fields are filled before the first Init runs, so an Init can see a later proxy, though
    // not yet an initialised one. A factory may return null, hence the check below.
    std::vector<std::shared_ptr<DataInterface>> made;
    made.reserve(entries.size());
    for (const Entry& entry : entries) made.push_back(entry.create(*this));
    for (const std::shared_ptr<DataInterface>& proxy : made) {
        if (proxy) proxy->Init();
    }
    IsInitComplete = true;
}

void GameDB::Uninit()
{
    IsInitComplete = false;
    const std::vector<Entry> entries = Entries();
    for (const Entry& entry : entries) {
        if (std::shared_ptr<DataInterface> proxy = entry.get(*this)) proxy->Uninit();
        // Cleared right after its own Uninit, so a proxy that ends later finds the earlier fields
        // null.
        entry.clear(*this);
    }
}

void GameDB::ForEachProxy(const std::function<void(const std::shared_ptr<DataInterface>&)>& fn)
{
    const std::vector<Entry> entries = Entries();
    for (const Entry& entry : entries) fn(entry.get(*this));
}

void RegisterPlayerDataProxies()
{
    static bool done = false;
    if (done) return;
    // Stays set for the whole run: a field unregistered afterwards is not registered again by the
    // next Init.
    done = true;
    // Order here does not matter: the container orders by field.
    GameDB::RegisterProxy(&GameDB::PlayerBaseProxy);
    GameDB::RegisterProxy(&GameDB::PlayerKVProxy);
    GameDB::RegisterProxy(&GameDB::PlayerChallengeProxy);
    GameDB::RegisterProxy(&GameDB::PlayerFreeGoldProxy);
    GameDB::RegisterProxy(&GameDB::CfgMuzzleFXProxy);
}

void ResetPlayerDataStatics()
{
    if (GameDB::HasInstance()) GameDB::Instance().Uninit();
    ClientDataManager::Instance().Reset();
    ClientLocalDataManager::Instance().LocalData.reset();
    LogicUtil::FlyHandler = nullptr;
    LogicUtil::GetAniHandler = nullptr;
    PlayerBaseProxy::SoundPlayer = nullptr;
    PlayerBaseProxy::LevelUpCoinReporter = nullptr;
}
