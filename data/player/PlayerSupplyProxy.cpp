/*
 * Holds the shared player record between Init and Uninit and answers the auto-merge test from it,
 * while the supply grants do nothing at this level.
 */
#include "data/player/PlayerSupplyProxy.h"

#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"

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

// False before Init and after Uninit, when mData is null.
bool PlayerSupplyProxy::IsInAutoMixTime() const
{
    // The first-run guide is finished past step 3.
    return mData && mData->SupplyAutoMixSecond > 0.0 && mData->GuideStep > 3;
}
