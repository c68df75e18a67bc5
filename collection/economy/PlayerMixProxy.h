#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/economy/BagItem.h"
#include "data/player/DataInterface.h"
#include "data/player/MixBagSource.h"
#include "data/player/OrderedDictionary.h"
#include "engine/core/Value.h"
#include "engine/data/Decimal.h"

class PlayerSimpleData;
class Timer;

/// The idle-economy proxy: the merge bag and its slots, gun purchases and prices, the output of
/// the slots and the offline income, and the unlocked muzzle effects.
///
/// Guns that find the bag full wait on the list kept here (PushWaitGun / PopWaitGun /
/// IsHaveWaitGun), saved under "WGL" so that a restart keeps them; the supply proxy's gun cache
/// calls are meant to forward here so that there is one list.
class PlayerMixProxy : public DataInterface, public MixBagSource {
public:
    /// Answers of neighbouring rules the bag reads; a filled entry replaces the neighbour's own
    /// answer (tests pin them), an empty one asks the neighbour.
    struct Neighbours {
        /// Speed-up seconds left above the offset (PlayerSpeedUpProxy.IsInSpeedUp).
        std::function<bool(double offset)> isInSpeedUp;
        /// Bought gun discount as a fraction (PlayerPrivilegeProxy.CurGunSaleValue).
        std::function<float()> curGunSaleValue;
        /// Level a free upgrade delivers (PlayerShopProxy.GetFreeUpTargetLevel).
        std::function<uint32_t(uint32_t baseGunId)> freeUpTargetLevel;
        /// The challenge guide or the attachment guide is due (PlayerGuideProxy).
        std::function<bool()> isGuideDue;
    };
    /// The replaced answers.
    static Neighbours& Seams();
    /// Speed-up seconds left above offset, through the neighbour query.
    static bool SpeedUpLeftAbove(double offset);

    PlayerMixProxy() = default;
    ~PlayerMixProxy() override;
    PlayerMixProxy(const PlayerMixProxy&) = delete;
    PlayerMixProxy& operator=(const PlayerMixProxy&) = delete;

    // ---- life cycle ----
    /// Loads the bag (always 12 slots, Index = position), the purchase counts, the waiting guns and
    /// the muzzle effects; starts every slot's output with restore timing and, when no offline
    /// reward waits, the active-time loop; registers the pause, resume and hall-entry handlers.
    void Init() override;
    /// Stops every timer, removes every handler, drops the record.
    void Uninit() override;

    // ---- the bag ----
    /// The slots in index order.
    const std::vector<std::unique_ptr<BagItem>>& BagItems() const { return mBagItems; }
    /// Number of gun levels (rows of the weapon table).
    uint32_t GunMaxLevel() const { return mGunMaxLevel; }
    /// Best gun level ever reached.
    uint32_t MyGunMaxLevel() const override;
    /// The slot at a position, or null out of range.
    BagItem* GetBagByIndex(int index) const;
    /// The slot is unlocked (false out of range).
    bool IsBagUnlock(int index) const;
    /// Number of unlocked slots.
    int GetTotalUnlockBag() const override;
    /// Number of slots holding a gun that is not a box.
    int GetTotalHaveGunBag() const;
    /// A random unlocked empty slot; 1 while the first-run guide is unfinished; -1 when none.
    int GetEmptyBagPos();
    /// A free slot for a gun arriving by any path but the quick buy: as GetEmptyBagPos, except
    /// that during the first-run guide it is never slot 1 (-1 when no other is free).
    int GetArrivalBagPos();
    /// Unlocks a slot, then lets a waiting gun in.
    void UnlockBag(int index) override;
    /// Swaps two whole slots (gun, timers, box state) and rewrites their indices.
    void ExchangeBagIndex(int index1, int index2);
    /// Merges slot index1 into slot index2 (the caller checked both hold the same plain level
    /// below the top); callback runs before the analytics and the waiting-gun pop.
    void MixSameGun(int index1, int index2, const std::function<void()>& callback = {});
    /// Equips a gun level and tells the hall.
    void SwitchEquipGun(uint32_t newEquipRoleId);
    /// The equipped gun level.
    uint32_t GetCurEquipGun() const override;
    /// Empties a slot (no refund), then lets a waiting gun in.
    void DestroyGun(int index);
    /// A closed box of that origin in a free slot; the caller made sure one is free.
    void PushGunBySupply(uint32_t gunId, BagGunBoxType type);
    /// The shop's free gun as a Shop box, or onto the waiting list with a full bag.
    void PushGunByShopFree(uint32_t gunId);
    /// Moves the oldest waiting gun into a free slot as a box of its origin.
    void TryPopCacheGun();
    /// A gun level that can be merged now, or -1.
    int FindNeedMixGun() const;
    /// A slot to suggest destroying when the bag is stuck, or -1.
    int FindNeedDestroyGun() const;

    // ---- the waiting list ----
    /// Appends a gun to the waiting list and saves the list.
    void PushWaitGun(uint32_t gunId, BagGunBoxType type);
    /// Takes the oldest waiting gun the tables know; false when none waits. Guns without a table
    /// row are kept on the saved list and skipped.
    bool PopWaitGun(SupplyCacheGun& out);
    /// Some gun waits for a slot.
    bool IsHaveWaitGun() const;
    /// The waiting guns, oldest first.
    const std::deque<SupplyCacheGun>& WaitGuns() const { return mWaitGuns; }

    // ---- prices and purchases ----
    /// The level costs diamonds now.
    bool IsBuyByDiamond(uint32_t gunId) const;
    /// Diamonds for a diamond-priced level, else the gold price with growth and discount.
    engine::Decimal GetGunBuyCost(uint32_t gunId);
    /// The gold price; with isPrivilege false the table price alone.
    engine::Decimal GetGunBuyCostOnlyGold(uint32_t gunId, bool isPrivilege);
    /// Counted purchases of a level (adds a zero entry when missing).
    uint32_t GetGunBuyCnt(uint32_t gunId);
    /// Counts one purchase of a level.
    void AddGunBuyCnt(uint32_t gunId);
    /// The level whose gold price values free-gold rewards.
    uint32_t GetMaxFreeGoldGun() const override;
    /// Draws a new call gun and raises EVENT_MIX_CREATE_CALL_ID.
    void CreateCallGunId();
    /// Places a bought gun; the slot, or -1 when it went to the waiting list.
    int BuyGun(uint32_t gunId, bool isCall);
    /// Quick buy of the call gun, then a new draw.
    void BuyCallGun();
    /// A box of the free upgrade's target level; the base level's purchase is counted.
    void BuyFreeUpGun(uint32_t baseGunId);
    /// The level the quick-buy button offers.
    uint32_t CallGunId() const;
    /// Gun level to counted purchases, in first-asked order.
    const OrderedDictionary<uint32_t, uint32_t>& GunBuyCntDic() const { return mGunBuyCntDic; }

    // ---- income ----
    /// Now in whole seconds since 1970 on UTC: the clock of the last-active stamp and of the time
    /// away, so that a time-zone change is no absence.
    static double ActiveClockNow();
    /// Stamps the last-active time (once the hall has been entered); a clock set back never moves
    /// the stamp back, so the time it was set back is never paid as an absence.
    void OnRefreshActiveData() override;
    /// Handler of the first hall entry.
    void OnEnterHall(const engine::Args& args);
    /// Handler of the application pause: nothing.
    void OnApplicationPause(const engine::Args& args);
    /// Handler of the resume: pays the time away directly or through the offline pop-up.
    void OnApplicationResume(const engine::Args& args);
    /// An absence long enough for the start-up pay-out.
    bool IsHaveOfflineReward() const;
    /// Seconds away, capped.
    engine::Decimal GetOfflineTime() const;
    /// Gold for the time away.
    engine::Decimal GetOfflineRewardValue() const;
    /// After the offline reward was paid: restarts the slots, uploads the bag, runs the stamp loop.
    void GetOffline();
    /// Gold per second of the plain guns with the privilege.
    engine::Decimal GetAverageOutputWithPrivilege() const override;
    /// The same with the supply multiplier.
    engine::Decimal GetAverageOutputWithTotalUp() const;
    /// Gold per second of the best gun alone.
    engine::Decimal GetEmptyBagAverageOutput() const;
    /// The hall has been entered since Init.
    bool IsEnterHall() const { return mIsEnterHall; }
    /// The active-time loop runs.
    bool IsActiveLoopRunning() const;

    // ---- muzzle effects ----
    /// The equipped effect; 0 is first set to 200001.
    uint32_t GetCurEquipEffect();
    /// Equips an effect and raises EVENT_CHANGE_SELECT_GUN_FIRE.
    void SetCurEquipEffect(uint32_t id);
    /// The unlocked effects; an empty list is first replaced by "200001".
    const std::vector<std::string>& GetUnlockWeaEffL();
    /// The effect is unlocked (200001 always is).
    bool IsUnlockWeaEff(uint32_t id);
    /// Unlocks an effect (saved) and tags it new.
    void SetUnlockWeaEff(const std::string& id);
    /// Tags an effect new.
    void SetUnlockWeaEffTag(const std::string& id);
    /// Removes a new-effect tag.
    void RemoveUnlockWeaEffTag(uint32_t id);
    /// The effects tagged new and not yet looked at.
    std::vector<uint32_t> GetUnlockWeaEffectTagList() const;

    // ---- saved texts (data/ reads them through MixBagSource) ----
    std::string GetBagItemsStr() const override;
    std::string GetGunBuyCntDicStr() const override;

private:
    bool IsGuideUnfinished() const;
    void StartActiveLoop();
    void StopActiveLoop();
    void SaveWaitGuns();
    void LoadWaitGuns();
    void WriteUnlockWeaEffL();

    std::shared_ptr<PlayerSimpleData> mData;
    uint32_t mGunMaxLevel = 0;
    std::vector<std::unique_ptr<BagItem>> mBagItems;
    OrderedDictionary<uint32_t, uint32_t> mGunBuyCntDic;
    bool mIsEnterHall = false;
    std::vector<std::string> _unlockWeaEffL;
    std::vector<int32_t> mEmptyCacheList;
    std::deque<SupplyCacheGun> mWaitGuns;
    std::shared_ptr<Timer> mActiveTimer;
    bool mHandlersOn = false;
};
