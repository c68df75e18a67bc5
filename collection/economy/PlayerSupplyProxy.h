#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "collection/economy/BagItem.h"
#include "data/config/KongTouSupplyType.h"
#include "data/player/DataInterface.h"
#include "data/player/SupplySource.h"
#include "engine/core/Value.h"

class PlayerSimpleData;
class Timer;

/// The hall's time-limited boosts and the guns that arrive unbought: the supply offer that flies
/// over the hall every few minutes (guns, five-fold output, auto-merge, a super batch of guns or
/// an attachment), the random gun drop, the output and auto-merge countdowns, the super-gun unlock
/// after repeated refusals, and the gun batches of a won stage.
///
/// Guns that find the bag full wait on the bag's own waiting list (saved under "WGL"); the cache
/// calls here reach that one list, so a restart keeps them.
class PlayerSupplyProxy : public DataInterface, public SupplySource {
public:
    PlayerSupplyProxy() = default;
    ~PlayerSupplyProxy() override;
    PlayerSupplyProxy(const PlayerSupplyProxy&) = delete;
    PlayerSupplyProxy& operator=(const PlayerSupplyProxy&) = delete;

    // ---- life cycle ----
    /// Takes the record, starts the two countdowns, reads the super-gun unlock, and starts the
    /// offers and random drops now or once the first-run guide finishes.
    void Init() override;
    /// Cancels every timer and removes every handler.
    void Uninit() override;

    // ---- the offer ----
    /// An offer is flying now.
    bool IsCanShowSupply() const { return mIsCanShowSupply; }
    /// Kind of the current (or last) offer.
    KongTouSupplyType CurType() const { return mCurType; }
    /// The attachment pre-rolled for an attachment offer.
    uint32_t MountingsSupplyId() const { return mMountingsSupplyId; }
    /// (Re)starts the wait before the next offer.
    void BeginShowTimer();
    /// The player tapped the flying box: the flight ends and the cycle waits for the pop-up.
    void DisapperByTouch();
    /// Grants the current offer by its kind, then restarts the wait.
    void BuySupply();
    /// What closing the supply pop-up without taking does: a declined gun offer counts as a
    /// refusal, then the wait restarts.
    void DeclineSupply();
    /// Opens the supply pop-up through the hall's hooks (isEnter: opened on entering the hall).
    void ShowSupplyWin(bool isEnter);
    /// The offered kind becomes the super batch.
    void CompelSupplySuperGun();
    /// The kind of the next offer, by weight, among the kinds that may come now.
    KongTouSupplyType RandomSupplyType();
    /// The wait or flight timer of the cycle (none while the pop-up is open).
    const std::shared_ptr<Timer>& KongTouTimer() const { return mKongTouTimer; }

    // ---- super-gun unlock ----
    /// Refusals of gun offers counted today.
    int32_t GetPlayerDontGetGunSupplyCount() const;
    /// Counts one refusal (nothing once unlocked).
    void AddPlayerDontGetGunSupplyCount();
    /// Not yet unlocked and today's refusals reached the condition.
    bool IsCanShowSuperGunSupply() const;
    /// Unlocks the super-gun offers for good ("ITSGS").
    void SetTriggerSuperGunSupply();
    /// The super-gun offers are unlocked.
    bool IsTriggerSuperGunSupply() const { return mIsTriggerSuperGunSupply; }

    // ---- boosts ----
    /// Seconds of the five-fold output left.
    double RemainingSecond() const;
    /// Seconds of auto-merge left.
    double AutoMixRemainSecond() const;
    /// More than offset seconds of the output boost are left.
    bool IsInSupplyOutput(double offset) const override;
    /// Auto-merge time is left and the first-run guide is finished.
    bool IsInAutoMixTime() const override;
    /// Adds one output boost.
    void SupplyOutput() override;
    /// Adds one auto-merge boost.
    void SupplyAutoMix();
    /// Grants the pre-rolled attachment, shows it, and rolls the next one.
    void SupplyGunPart();
    /// One second of the output countdown.
    void OnOutputTick();
    /// One second of the auto-merge countdown (stands still during a guide).
    void OnAutoMixTick();

    // ---- guns ----
    /// Drops a batch of air-drop boxes into free slots, the rest onto the waiting list.
    void SupplyKongTouGun(bool isSuper) override;
    /// Level of an air-drop gun.
    uint32_t RandomKongTouGunId() const;
    /// Level of a random-drop or chest gun.
    uint32_t RandomRandomGunId() const;
    /// The random drop: one box into a free slot; nothing with a full bag.
    void OnRandomTimer();
    /// Appends a gun to the waiting list.
    void PushSupplyGunCache(uint32_t gunId, BagGunBoxType type);
    /// Takes the oldest waiting gun; none when the list is empty.
    std::optional<SupplyCacheGun> PopCacheGun();
    /// Some gun waits for a slot.
    bool IsHaveCacheGun() const;

    // ---- handlers ----
    void OnInitGuideFinish(const engine::Args& args);

private:
    void OnShowTimerComplete();
    void OnDisapper();
    void CancelKongTouTimer();
    void StopAll();
    bool GuideFinished() const;
    bool GuideRunning() const;
    void DropGuns(int32_t count, BagGunBoxType type);

    std::shared_ptr<PlayerSimpleData> mData;
    bool mIsCanShowSupply = false;
    KongTouSupplyType mCurType = KongTouSupplyType::Gun;
    /// The stage reward's flag: cleared at Init and Uninit and never set, so no stage drops boxes.
    bool mIsPrevStageUp = false;
    bool mIsTriggerSuperGunSupply = false;
    std::shared_ptr<Timer> mKongTouTimer;
    uint32_t mMountingsSupplyId = 0;
    std::shared_ptr<Timer> mOutputTimer;
    std::shared_ptr<Timer> mAutoMixTimer;
    std::shared_ptr<Timer> mRandomTimer;
    bool mGuideHandlerOn = false;
};
