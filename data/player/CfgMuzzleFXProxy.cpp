/*
 * Serves muzzle effect rows and tracks which effect is being previewed. Init copies the table into
 * a list for access by position, while lookups by id go to the configuration table. The previewed
 * id is separate from the equipped one in the player record.
 */
#include "data/player/CfgMuzzleFXProxy.h"

#include "data/config/GameConfigManager.h"
#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/Log.h"

void CfgMuzzleFXProxy::Init()
{
    // Keeps the record object current at this moment; if the manager later swaps its record, this
    // proxy sees the new one only after another Init.
    mData = ClientDataManager::Instance().SimpleData;
    _dataList.clear();
    if (const auto& table = GameConfigManager::Instance().CfgMuzzleFX) {
        for (const auto& [key, row] : *table) _dataList.push_back(row);
    }
    mCurViewGunFire = 0;
}

void CfgMuzzleFXProxy::Uninit()
{
    _dataList.clear();
    mData.reset();
}

const Configs::MuzzleFXData* CfgMuzzleFXProxy::GetFXDataFromID(const std::string& id)
{
    const auto& table = GameConfigManager::Instance().CfgMuzzleFX;
    if (!table) return nullptr;
    if (const Configs::MuzzleFXData* row = table->Item(id)) return row;
    Log::Error("id = " + id);
    // An unknown id falls back to the default row, which callers must still check for null.
    return table->Item(std::to_string(DefaultId));
}

bool CfgMuzzleFXProxy::Contains(const std::string& id)
{
    const auto& table = GameConfigManager::Instance().CfgMuzzleFX;
    return table && table->ContainsKey(id);
}

const Configs::MuzzleFXData* CfgMuzzleFXProxy::GetFXData(uint32_t index) const
{
    // The pointer leads into the list, so Init and Uninit invalidate it.
    return index < _dataList.size() ? &_dataList[index] : nullptr;
}

uint32_t CfgMuzzleFXProxy::GetWeaEffIndex(const std::string& id) const
{
    for (size_t i = 0; i < _dataList.size(); ++i) {
        // Compares decimal text, so "07" does not find id 7.
        if (std::to_string(_dataList[i].id) == id) return static_cast<uint32_t>(i);
    }
    return MaxNum();
}

void CfgMuzzleFXProxy::ResetViewGunFire()
{
    // The equipped effect, read as the bag proxy reads it: 0 is the default and is stored so.
    if (mData && mData->WeaEffId == 0) mData->WeaEffId = DefaultId;
    mCurViewGunFire = mData ? mData->WeaEffId : DefaultId;
}

void CfgMuzzleFXProxy::ChangeViewGunFire(uint32_t id)
{
    // Set before the event so that listeners already read the new id; the equipped effect stays
    // unchanged.
    mCurViewGunFire = id;
    EventManger::Instance().Trigger(EventName::EVENT_CHANGE_VIEW_GUN_FIRE, {engine::Value(id)});
}
