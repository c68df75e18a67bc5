/*
 * Holds the shared player record between Init and Uninit and reports no output bonus.
 */
#include "data/player/PlayerPrivilegeProxy.h"

#include "data/player/ClientDataManager.h"

void PlayerPrivilegeProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
}

void PlayerPrivilegeProxy::Uninit()
{
    mData.reset();
}

float PlayerPrivilegeProxy::CurOutputUpValue() const
{
    return 0.0f;
}
