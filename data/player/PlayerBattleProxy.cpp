#include "data/player/PlayerBattleProxy.h"

#include "data/player/ClientDataManager.h"

void PlayerBattleProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
}

void PlayerBattleProxy::Uninit()
{
    mData.reset();
}
