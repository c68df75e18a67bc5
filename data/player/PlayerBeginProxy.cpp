/*
 * Holds the shared player record between Init and Uninit.
 */
#include "data/player/PlayerBeginProxy.h"

#include "data/player/ClientDataManager.h"

void PlayerBeginProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
}

void PlayerBeginProxy::Uninit()
{
    mData.reset();
}
