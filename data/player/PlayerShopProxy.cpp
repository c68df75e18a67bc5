/*
 * Takes a shared reference to the player record in Init and drops it in Uninit.
 */
#include "data/player/PlayerShopProxy.h"

#include "data/player/ClientDataManager.h"

void PlayerShopProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
}

void PlayerShopProxy::Uninit()
{
    mData.reset();
}
