#include "data/player/PlayerSupplyProxy.h"

#include "data/player/ClientDataManager.h"

void PlayerSupplyProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
}

void PlayerSupplyProxy::Uninit()
{
    mData.reset();
}

void PlayerSupplyProxy::SupplyOutput() {}

void PlayerSupplyProxy::SupplyKongTouGun(bool) {}

bool PlayerSupplyProxy::IsInSupplyOutput() const
{
    return false;
}
