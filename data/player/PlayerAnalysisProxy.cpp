/*
 * Shares ownership of the player record from Init until Uninit.
 */
#include "data/player/PlayerAnalysisProxy.h"

#include "data/player/ClientDataManager.h"

void PlayerAnalysisProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
}

void PlayerAnalysisProxy::Uninit()
{
    mData.reset();
}
