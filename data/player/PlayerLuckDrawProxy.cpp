/*
 * Holds on to the shared player record between Init and Uninit.
 */
#include "data/player/PlayerLuckDrawProxy.h"

#include "data/player/ClientDataManager.h"

void PlayerLuckDrawProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
}

void PlayerLuckDrawProxy::Uninit()
{
    mData.reset();
}
