/*
 * Keeps the client data record between Init and Uninit.
 */
#include "data/player/PlayerVideoProxy.h"

#include "data/player/ClientDataManager.h"

void PlayerVideoProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
}

void PlayerVideoProxy::Uninit()
{
    mData.reset();
}
