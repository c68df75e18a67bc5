/*
 * Keeps the shared player record from Init until Uninit.
 */
#include "data/player/PlayerGuideProxy.h"

#include "data/player/ClientDataManager.h"

void PlayerGuideProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
}

void PlayerGuideProxy::Uninit()
{
    mData.reset();
}
