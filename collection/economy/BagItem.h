#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "engine/data/Decimal.h"

class Timer;
namespace Configs {
struct WeaponData;
}

/// Where a gun box came from; the board picks the box picture by it.
enum class BagGunBoxType : int32_t { None = 0, KongTou = 1, Random = 2, Stage = 3, Shop = 4 };

/// A gun waiting for a free bag slot, with the origin its box will show.
struct SupplyCacheGun {
    uint32_t GunId = 0;
    BagGunBoxType Type = BagGunBoxType::None;
};

/// One merge-board slot. Slots are objects owned by the bag: a swap moves the whole object, its
/// running output timer, box timer and event handlers included, so a slot is never copied.
class BagItem {
public:
    /// Registers the slot's speed-up handlers.
    BagItem();
    /// Stops every timer and removes the handlers.
    ~BagItem();
    BagItem(const BagItem&) = delete;
    BagItem& operator=(const BagItem&) = delete;

    /// Slot position; always equal to the slot's place in the bag.
    uint32_t Index = 0;
    /// Seconds (DateTimeUtil.GetTimeNow) when the current gun appeared; 0 for an empty slot.
    double BirthTime = 0.0;
    bool IsUnlock = false;
    /// One-shot request to the board to play the gun's appear animation.
    bool IsPlayGunAppear = false;

    /// Gun level held; 0 for an empty slot.
    uint32_t GunId() const { return mGunId; }
    /// Sets the gun and caches its table row (none for 0 or while the table is not loaded).
    void SetGunId(uint32_t gunId);
    /// The cached table row of the current gun, or null.
    const Configs::WeaponData* WeaponData() const { return mWeaponData; }

    /// "Index,GunId,BirthTime,True|False", the saved form.
    std::string ValueToString() const;
    /// Fills index, gun, birth time and lock from the saved form; a text of other than four
    /// pieces is logged and leaves the slot at its defaults.
    bool ToValue(std::string_view text);

    /// Holds a gun, a closed box included.
    bool IsHaveGun() const { return mGunId != 0; }
    /// Holds a closed gun box.
    bool IsInActiving() const { return mIsInActiving; }
    /// Origin of the closed box; None without one.
    BagGunBoxType ActiveSupplyType() const { return _mActiveBagGunBoxType; }
    /// Holds a gun that is not a box.
    bool IsHavePlainGun() const { return mGunId != 0 && !mIsInActiving; }

    void MovePos(uint32_t newIndex) { Index = newIndex; }
    /// Empties the slot and stops its output.
    void ClearGun();
    /// One level up, born now, output stopped (the caller restarts it).
    void LevelUp();
    /// A new gun born now, output stopped (the caller restarts it).
    void Birth(uint32_t gunId);
    /// Turns the slot into a closed box that opens by itself after the box duration.
    void ToActiving(uint32_t gunId, BagGunBoxType type);
    /// Opens the box: born now, producing, and the board is told.
    void ActiveGun();
    /// Unlocks the slot and tells the board.
    void UnlockBag();
    /// Removes the speed-up handlers (slot objects that only write a text).
    void Unuse();

    /// Starts the output: restore timing (phase from BirthTime) when isInit, else a full interval.
    void BeginOutput(bool isInit);
    /// Arms the first tick after initInterval seconds.
    void BeginTick(float initInterval);
    /// Stops the output and cancels the pending tick.
    void StopTick();
    /// One tick: arms the next one, then raises the output.
    void OnTick();
    /// Raises EVENT_ROLE_OUTPUT [Index, value].
    void OnOutput(const engine::Decimal& outputValue);
    /// Level output with the attachment bonus; 0 for an empty slot.
    engine::Decimal GetBaseOutputValue() const;
    /// Plus the privilege bonus; 0 for an empty slot or a box.
    engine::Decimal GetOutputValueWithPrivilege() const;
    /// Plus the supply multiplier; 0 for an empty slot or a box.
    engine::Decimal GetOutputValueWithTotalUp() const;

    /// Output running.
    bool IsTick() const { return mIsTick; }
    /// Length of the pending tick, or the rhythm the speed-up handlers last set.
    float CurrentOutputInteval() const { return mCurrentOutputInteval; }
    /// Seconds until the pending tick fires; -1 without one.
    float TickTimeRemaining() const;

private:
    void OnSpeedUpBegin(const engine::Args& args);
    void OnSpeedUpEnd(const engine::Args& args);
    void CancelActivingTimer();

    uint32_t mGunId = 0;
    std::shared_ptr<Timer> mTimer;
    bool mIsTick = false;
    float mCurrentOutputInteval = 5.0f;
    const Configs::WeaponData* mWeaponData = nullptr;
    bool mIsInActiving = false;
    BagGunBoxType _mActiveBagGunBoxType = BagGunBoxType::None;
    std::shared_ptr<Timer> mActivingTimer;
    bool mHandlersOn = false;
};
