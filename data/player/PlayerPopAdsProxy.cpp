/*
 * Holds the shared player record between Init and Uninit; GetCountTexts leaves its list untouched.
 */
#include "data/player/PlayerPopAdsProxy.h"

#include "data/player/ClientDataManager.h"

void PlayerPopAdsProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
}

void PlayerPopAdsProxy::Uninit()
{
    mData.reset();
}

bool PlayerPopAdsProxy::GetCountTexts(std::vector<std::string>&) const
{
    return false;
}
