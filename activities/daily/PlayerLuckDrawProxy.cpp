/*
 * Holds the wheel's slots as a checked copy of the config table and turns a roll into a slot. Init
 * has to run after the player record and the tables are loaded, since it reads both.
 */
#include "activities/daily/PlayerLuckDrawProxy.h"

#include <algorithm>

#include "data/config/GameConfigManager.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerSimpleData.h"
#include "framework/services/Log.h"

void PlayerLuckDrawProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
    // The wheel never holds more free draws than its cap, whatever a save says.
    if (mData && mData->LuckDraw > PlayerSimpleData::_freeLuckyNum) mData->LuckDraw = PlayerSimpleData::_freeLuckyNum;
    InitList();
}

void PlayerLuckDrawProxy::Uninit()
{
    mData.reset();
    _signList.clear();
    mWeightSum = 0;
}

std::shared_ptr<PlayerLuckDrawProxy> PlayerLuckDrawProxy::Get()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerLuckDrawProxy : nullptr;
}

void PlayerLuckDrawProxy::InitList()
{
    _signList.clear();
    mWeightSum = 0;
    const auto& table = GameConfigManager::Instance().CfgLuckDraw;
    if (!table) return;  // no tables loaded (the loader reports that itself)
    {
        for (const auto& [key, row] : *table) {
            // Works on a copy, so correcting a negative weight leaves the config table as it was.
            Configs::LuckDrawData slot = row;
            if (slot.random < 0) {
                Log::Warning("CfgLuckDraw " + key + ": negative weight " + std::to_string(slot.random) + " counts as 0");
                slot.random = 0;
            }
            mWeightSum += slot.random;
            _signList.push_back(slot);
        }
    }
    // A bad table is only logged; its rows stay in use.
    if (_signList.size() != kSlotCount || mWeightSum != kWeightSum) {
        Log::Error("CfgLuckDraw: the wheel needs " + std::to_string(kSlotCount) + " slots whose weights sum to " +
                   std::to_string(kWeightSum) + ", the table has " + std::to_string(_signList.size()) + " summing to " +
                   std::to_string(mWeightSum));
    }
}

// Subtracts the weights in turn until the roll is used up. With weights 10, 20 and 70, a roll of
// 25 leaves 15 and then -5, which is slot 1. A weight of 0 cannot use up a positive roll.
int PlayerLuckDrawProxy::PickSlot(int32_t roll) const
{
    if (_signList.empty()) return -1;
    for (size_t k = 0; k < _signList.size(); ++k) {
        roll -= _signList[k].random;
        if (roll <= 0) return static_cast<int>(k);
    }
    // Reached when the weights sum to less than the roll, such as 90 against 95.
    return static_cast<int>(_signList.size()) - 1;
}
