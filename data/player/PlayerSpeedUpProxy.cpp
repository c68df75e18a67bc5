/*
 * Shares the client data record from Init until Uninit; pushed speed-up portions are ignored here.
 */
#include "data/player/PlayerSpeedUpProxy.h"

#include "data/player/ClientDataManager.h"

void PlayerSpeedUpProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
}

void PlayerSpeedUpProxy::Uninit()
{
    mData.reset();
}

void PlayerSpeedUpProxy::HandlePushTime(int, bool, bool) {}
