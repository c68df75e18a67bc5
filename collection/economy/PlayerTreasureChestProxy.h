#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "data/config/TreasureChestRandomProbabilityItem.h"
#include "data/player/DataInterface.h"
#include "engine/data/Decimal.h"

class PlayerSimpleData;

/// The post-battle chest's weighted roll over AppConst.TreasureChestProbaility: gold, diamonds,
/// supply guns, a muzzle effect not yet owned (never one the sign-in calendar gives) or an
/// attachment. Draws on the game's seedable random source.
class PlayerTreasureChestProxy : public DataInterface {
public:
    /// Takes the record.
    void Init() override;
    /// Drops the record.
    void Uninit() override;

    /// One roll: the kind and its amount (gold: price-based plus the stage gold; attachment: 1;
    /// others: the row's coefficient). Rebuilds the muzzle-effect candidates first.
    std::pair<TreasureChestItemType, engine::Decimal> GetRandomReward();
    /// A muzzle effect for an effect reward, drawn from the candidates; 0 when none is left.
    int32_t GetUnlockFxId();
    /// Drops every entry of that effect from the candidates of the current roll.
    void RemoveFxIdFromList(int32_t id);

    /// Effects of the item table not unlocked and not given by the sign-in calendar, in table order.
    std::vector<int32_t> GetCanRandomFxList() const;
    /// Ids of every muzzle-effect item, in table order.
    std::vector<int32_t> GetAllFxInItemBase() const;
    /// Muzzle-effect items named by the sign-in rewards.
    std::vector<int32_t> GetAllFxInSignInReward() const;
    /// The weighted draw (effect rows left out while no candidate is left).
    TreasureChestRandomProbabilityItem RandomRewardByList() const;
    /// Gold of a gold reward: the price of level max(best - 4, 1) times the coefficient, plus the
    /// gold of winning the current stage (both saturating).
    engine::Decimal GetGoldRewardNum(float coefficient) const;

    /// The muzzle effects the current roll may still give.
    const std::vector<int32_t>& FxRandomList() const { return fxRandomList; }

private:
    std::shared_ptr<PlayerSimpleData> mData;
    std::vector<int32_t> fxRandomList;
};
