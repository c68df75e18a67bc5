/*
 * Flattens the sign-in reward table into one list that the calendar indexes by slot. Init builds
 * the list and Uninit drops it, so references from SignList are good only between them.
 */
#include "activities/daily/PlayerSignProxy.h"

#include "data/config/GameConfigManager.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "framework/services/Log.h"

#include <algorithm>

void PlayerSignProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
    InitList();
}

void PlayerSignProxy::Uninit()
{
    mData.reset();
    _signList.clear();
}

std::shared_ptr<PlayerSignProxy> PlayerSignProxy::Get()
{
    // Null while GameDB has no instance, so callers check the result.
    return GameDB::HasInstance() ? GameDB::Instance().PlayerSignProxy : nullptr;
}

void PlayerSignProxy::InitList()
{
    // Cleared first so that a second Init does not append the table twice.
    _signList.clear();
    const auto& table = GameConfigManager::Instance().CfgSignInReward;
    if (!table) return;
    for (const auto& [key, row] : *table) {
        // A row whose lists differ in length gives only its complete pairs.
        const size_t pairs = std::min(row.itemId.size(), row.itemCount.size());
        if (pairs != row.itemId.size() || pairs != row.itemCount.size()) {
            Log::Warning("CfgSignInReward " + key + ": itemId and itemCount differ in length");
        }
        // Three ids with two counts add two entries.
        for (size_t k = 0; k < pairs; ++k) _signList.emplace_back(row.itemId[k], row.itemCount[k]);
    }
}

void PlayerSignProxy::RefreshTable(const Action& success, const Action& /*loss*/)
{
    if (success) success();
}
