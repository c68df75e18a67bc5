#include "data/player/CfgMuzzleFXProxy.h"

#include "data/player/ClientDataManager.h"

void CfgMuzzleFXProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
}

void CfgMuzzleFXProxy::Uninit()
{
    mData.reset();
}
