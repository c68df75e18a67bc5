#include "data/player/PlayerPendantProxy.h"

#include <limits>

#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"

void PlayerPendantProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
    mAdded.clear();
}

void PlayerPendantProxy::Uninit()
{
    mData.reset();
}

NullableString PlayerPendantProxy::GetEquipPendantStr() const
{
    return mData ? mData->EquipPendantIdList : NullableString();
}

NullableString PlayerPendantProxy::GetTotalPendantStr() const
{
    return mData ? mData->TotalPendantIdList : NullableString();
}

std::vector<uint32_t> PlayerPendantProxy::GetCurEquipPendantList() const
{
    return std::vector<uint32_t>(6, 0u);
}

int PlayerPendantProxy::GetLeftLengthToPendantFull() const
{
    return std::numeric_limits<int>::max();
}

void PlayerPendantProxy::AddPendant(uint32_t id, int count)
{
    for (int i = 0; i < count; ++i) mAdded.push_back(id);
}
