/*
 * Holds the client data record from Init until Uninit drops it.
 */
#include "data/player/StageElementProxy.h"

#include "data/player/ClientDataManager.h"

void StageElementProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
}

void StageElementProxy::Uninit()
{
    mData.reset();
}
