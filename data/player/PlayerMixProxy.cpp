/*
 * Unpacks the saved bag and gun purchase texts into working copies on Init, then answers questions
 * about slots and guns. Gun levels are read straight from the record and give 0 without one.
 */
#include "data/player/PlayerMixProxy.h"

#include <algorithm>

#include "data/config/AppConst.h"
#include "data/player/ClientDataManager.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerSimpleData.h"

void PlayerMixProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
    mBagItems.clear();
    mGunBuyCntDic.clear();
    if (!mData) return;
    // The bag text also comes from the server: whatever it holds, the board has exactly
    // MaxBagCnt slots and each slot's Index is its position.
    mBagItems = LogicUtil::StringToBagItems(mData->BagItemsStr);
    // Extra slots are cut and absent ones are added with default values.
    mBagItems.resize(static_cast<size_t>(AppConst::MaxBagCnt));
    for (size_t i = 0; i < mBagItems.size(); ++i) mBagItems[i].Index = static_cast<uint32_t>(i);
    mGunBuyCntDic = LogicUtil::StringToDictionary(mData->GunBuyCntDicStr);
}

void PlayerMixProxy::Uninit()
{
    mData.reset();
}

uint32_t PlayerMixProxy::MyGunMaxLevel() const
{
    return mData ? mData->MyGunMaxLevel : 0;
}

uint32_t PlayerMixProxy::GetMaxFreeGoldGun() const
{
    const int64_t best = MyGunMaxLevel();
    // Signed arithmetic matters: a small best level minus the limit can go negative, and max lifts
    // it to 1. Above this range, best 7 gives 4 and best 8 gives 5.
    if (best <= 6) return static_cast<uint32_t>(std::max<int64_t>(1, best - AppConst::ShopBuyGunUpperLimit));
    if (best == 7) return 4;
    return static_cast<uint32_t>(best - 3);
}

uint32_t PlayerMixProxy::GetCurEquipGun() const
{
    return mData ? mData->CurEquipId : 0;
}

int PlayerMixProxy::GetTotalUnlockBag() const
{
    int count = 0;
    for (const BagItem& item : mBagItems) count += item.IsUnlock ? 1 : 0;
    return count;
}

void PlayerMixProxy::UnlockBag(int index)
{
    // An index outside the board is ignored. The change below touches only the working copy, not
    // BagItemsStr.
    if (index < 0 || index >= static_cast<int>(mBagItems.size())) return;
    mBagItems[static_cast<size_t>(index)].IsUnlock = true;
}

engine::Decimal PlayerMixProxy::GetAverageOutputWithPrivilege() const
{
    return engine::Decimal::Zero;
}
