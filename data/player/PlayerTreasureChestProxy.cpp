/*
 * Shares the client data record from Init and gives it up in Uninit.
 */
#include "data/player/PlayerTreasureChestProxy.h"

#include "data/player/ClientDataManager.h"

void PlayerTreasureChestProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
}

void PlayerTreasureChestProxy::Uninit()
{
    mData.reset();
}
