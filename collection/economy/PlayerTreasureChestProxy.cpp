/*
 * Picks a chest reward in two steps: a weighted draw chooses a table row, then the row's kind
 * decides how the amount is computed. GetRandomReward fills fxRandomList before the draw, since
 * the draw leaves effect rows out while that list is empty. GetUnlockFxId and RemoveFxIdFromList
 * work on the same list, so they depend on a roll having been made. A missing item, sign-in or
 * weapon table gives an empty list or a zero price instead of stopping the roll.
 */
#include "collection/economy/PlayerTreasureChestProxy.h"

#include <algorithm>
#include <string>

#include "collection/economy/PlayerMixProxy.h"
#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/player/ClientDataManager.h"
#include "data/player/BattleSource.h"
#include "data/player/GameDB.h"
#include "data/player/ItemType.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/RandomSource.h"
#include "engine/data/NumberText.h"
#include "framework/util/CastUtil.h"

using engine::Decimal;

namespace {

// An id without a row, or a missing table, counts as no effect.
bool IsFxItem(int32_t id)
{
    const auto& table = GameConfigManager::Instance().CfgItemBase;
    const Configs::ItemBaseData* row = table ? table->Item(static_cast<long long>(id)) : nullptr;
    return row && static_cast<ItemType>(row->type) == ItemType::GunFx;
}

// The float's shortest text read as a decimal, so 1.1 stays 1.1.
Decimal FromFloat(float value)
{
    return CastUtil::ParseDecimal(engine::FloatToString(value), Decimal::Zero);
}

}  // namespace

void PlayerTreasureChestProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
}

void PlayerTreasureChestProxy::Uninit()
{
    mData.reset();
    // With the candidates gone, GetUnlockFxId returns 0 until the next roll.
    fxRandomList.clear();
}

std::vector<int32_t> PlayerTreasureChestProxy::GetAllFxInItemBase() const
{
    std::vector<int32_t> list;
    const auto& table = GameConfigManager::Instance().CfgItemBase;
    if (!table) return list;
    for (const auto& [key, row] : *table) {
        if (static_cast<ItemType>(row.type) == ItemType::GunFx) list.push_back(row.id);
    }
    return list;
}

std::vector<int32_t> PlayerTreasureChestProxy::GetAllFxInSignInReward() const
{
    // An effect named by several reward rows appears several times here; the caller only tests
    // membership, so duplicates do no harm.
    std::vector<int32_t> list;
    const auto& table = GameConfigManager::Instance().CfgSignInReward;
    if (!table) return list;
    for (const auto& [key, row] : *table) {
        for (int32_t id : row.itemId) {
            if (IsFxItem(id)) list.push_back(id);
        }
    }
    return list;
}

std::vector<int32_t> PlayerTreasureChestProxy::GetCanRandomFxList() const
{
    // Stays empty without the game database or its mix proxy; then only the sign-in effects are
    // filtered out.
    std::vector<std::string> unlocked;
    if (GameDB::HasInstance() && GameDB::Instance().PlayerMixProxy) {
        unlocked = GameDB::Instance().PlayerMixProxy->GetUnlockWeaEffL();
    }
    const std::vector<int32_t> signIn = GetAllFxInSignInReward();
    std::vector<int32_t> list;
    for (int32_t id : GetAllFxInItemBase()) {
        // Unlocked ids are compared as text, so the number is turned into its plain decimal form
        // first.
        if (std::find(unlocked.begin(), unlocked.end(), std::to_string(id)) != unlocked.end()) continue;
        if (std::find(signIn.begin(), signIn.end(), id) != signIn.end()) continue;
        list.push_back(id);
    }
    return list;
}

TreasureChestRandomProbabilityItem PlayerTreasureChestProxy::RandomRewardByList() const
{
    const auto& rows = AppConst::TreasureChestProbaility;
    // Both passes below must use this same test: a row counted in the sum but skipped in the walk
    // would shift the ranges of the rows after it.
    auto eligible = [this](const TreasureChestRandomProbabilityItem& row) {
        return row.RandomProbability > 0 && (row.Type != TreasureChestItemType::Fx || !fxRandomList.empty());
    };
    // Summed in 64 bits so that large weights cannot wrap before the range check.
    int64_t sum = 0;
    for (const auto& row : rows) {
        if (eligible(row)) sum += row.RandomProbability;
    }
    // Weights that sum to nothing are a broken table; the first row keeps the chest giving something.
    if (sum <= 0 || sum > INT32_MAX) return rows.empty() ? TreasureChestRandomProbabilityItem() : rows.front();
    // Each eligible row owns a stretch as long as its weight. With weights 50, 30 and 20 and the
    // middle row ineligible, the sum is 70: draws 0 to 49 take the first row, 50 to 69 the third.
    const int32_t draw = engine::RandomSource::Game().Range(0, static_cast<int32_t>(sum));
    int64_t from = 0;
    for (const auto& row : rows) {
        if (!eligible(row)) continue;
        if (draw < from + row.RandomProbability) return row;
        from += row.RandomProbability;
    }
    return rows.back();
}

Decimal PlayerTreasureChestProxy::GetGoldRewardNum(float coefficient) const
{
    // Without a record the best level counts as 0, which gives level 1. A best of 10 prices level
    // 6; a best of 3 would give -1 and is raised to 1.
    const int32_t best = mData ? static_cast<int32_t>(mData->MyGunMaxLevel) : 0;
    const int32_t level = std::max(best - 4, 1);
    const auto& weapons = GameConfigManager::Instance().CfgWeapon;
    const Configs::WeaponData* row = weapons ? weapons->Item(static_cast<long long>(level)) : nullptr;
    const Decimal price = row ? row->goldCost : Decimal::Zero;
    Decimal gold = LogicUtil::DecimalMultiply(price, FromFloat(coefficient));
    // Outside a battle source the reward is the price part alone.
    const BattleSource* battle = BattleSource::Current();
    if (battle) gold = LogicUtil::DecimalAdd(gold, battle->GetStageSuccessGold());
    return gold;
}

std::pair<TreasureChestItemType, Decimal> PlayerTreasureChestProxy::GetRandomReward()
{
    // Must come before the draw, which reads this list to decide whether effect rows take part.
    fxRandomList = GetCanRandomFxList();
    const TreasureChestRandomProbabilityItem item = RandomRewardByList();
    switch (item.Type) {
    case TreasureChestItemType::Gold: return {item.Type, GetGoldRewardNum(item.coefficient)};
    case TreasureChestItemType::Pendant: return {item.Type, Decimal::One};
    // An effect reward also lands here: its amount is the coefficient, and the effect's id is
    // drawn separately by GetUnlockFxId.
    default: return {item.Type, FromFloat(item.coefficient)};
    }
}

int32_t PlayerTreasureChestProxy::GetUnlockFxId()
{
    // Also keeps the draw below from being asked for an empty range.
    if (fxRandomList.empty()) return 0;
    const int32_t at = engine::RandomSource::Game().Range(0, static_cast<int32_t>(fxRandomList.size()));
    return fxRandomList[static_cast<size_t>(at)];
}

void PlayerTreasureChestProxy::RemoveFxIdFromList(int32_t id)
{
    std::erase(fxRandomList, id);
}
