/*
 * Shares ownership of the player record from Init until Uninit.
 */
#include "data/player/PlayerSignProxy.h"

#include "data/player/ClientDataManager.h"

void PlayerSignProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
}

void PlayerSignProxy::Uninit()
{
    mData.reset();
}
