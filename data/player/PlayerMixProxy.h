#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/player/BagItem.h"
#include "data/player/DataInterface.h"
#include "data/player/OrderedDictionary.h"
#include "engine/data/Decimal.h"

class PlayerSimpleData;

/// Player-data proxy of the merge board: the bag slots and gun purchase counts read from the
/// record, the bag queries the wallet and the item rules need. The board's own rules (merging,
/// output ticks, gun boxes) are layered on by the merge board.
class PlayerMixProxy : public DataInterface {
public:
    /// Reads the bag (always 12 slots, Index = position) and the purchase counts from the record.
    void Init() override;
    void Uninit() override;

    /// The slots in index order.
    const std::vector<BagItem>& BagItems() const { return mBagItems; }
    std::vector<BagItem>& BagItems() { return mBagItems; }
    /// Gun level to number of purchases, in first-purchase order.
    const OrderedDictionary<uint32_t, uint32_t>& GunBuyCntDic() const { return mGunBuyCntDic; }
    OrderedDictionary<uint32_t, uint32_t>& GunBuyCntDic() { return mGunBuyCntDic; }

    /// Best gun level ever reached.
    virtual uint32_t MyGunMaxLevel() const;
    /// The gun level whose gold price values free-gold rewards.
    virtual uint32_t GetMaxFreeGoldGun() const;
    /// The gun taken into battle.
    virtual uint32_t GetCurEquipGun() const;
    /// Number of unlocked slots.
    virtual int GetTotalUnlockBag() const;
    /// Unlocks the slot at index (ignored when out of range).
    virtual void UnlockBag(int index);
    /// Gold per second of the whole board with the bought output privilege (0 until the board
    /// computes it).
    virtual engine::Decimal GetAverageOutputWithPrivilege() const;

    virtual ~PlayerMixProxy() = default;

protected:
    std::shared_ptr<PlayerSimpleData> mData;
    std::vector<BagItem> mBagItems;
    OrderedDictionary<uint32_t, uint32_t> mGunBuyCntDic;
};
