#pragma once

#include <cstdint>
#include <string>

#include "engine/data/Decimal.h"

/// What data/ and the SDK layer ask of the merge-board proxy, which lives with the gun collection. The bag crosses
/// as its saved text, so the record, the server copy and the board agree byte for byte. Reached
/// with GameDB::Instance().As<MixBagSource>(&GameDB::PlayerMixProxy).
class MixBagSource {
public:
    virtual ~MixBagSource() = default;
    /// The slots' texts in index order joined by "|".
    virtual std::string GetBagItemsStr() const = 0;
    /// The purchase counts as "level,count" pairs joined by "|".
    virtual std::string GetGunBuyCntDicStr() const = 0;
    /// Best gun level ever reached.
    virtual uint32_t MyGunMaxLevel() const = 0;
    /// The gun taken into battle.
    virtual uint32_t GetCurEquipGun() const = 0;
    /// Number of unlocked slots.
    virtual int GetTotalUnlockBag() const = 0;
    /// Unlocks the slot at index (ignored when out of range), then lets a waiting gun in.
    virtual void UnlockBag(int index) = 0;
    /// The level whose gold price values free-gold rewards.
    virtual uint32_t GetMaxFreeGoldGun() const = 0;
    /// Gold per second of the board with the bought output privilege.
    virtual engine::Decimal GetAverageOutputWithPrivilege() const = 0;
    /// Stamps the last moment the player was known to be in the game.
    virtual void OnRefreshActiveData() = 0;

    /// The merge-board proxy of the running container, or null (none registered or not created).
    static MixBagSource* Current();
};
