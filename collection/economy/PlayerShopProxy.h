#pragma once

#include <cstdint>
#include <memory>

#include "data/player/DataInterface.h"
#include "engine/core/Value.h"

class PlayerSimpleData;
class Timer;

/// The shop's two timed offers: a free gun (taken by watching a video, back 300 s later) and a
/// free upgrade of a gold purchase (back 600 s after it was used or declined). Both are on offer
/// at once only at the first start of a calendar day ("SFFG" keeps that start's time).
class PlayerShopProxy : public DataInterface {
public:
    PlayerShopProxy() = default;
    ~PlayerShopProxy() override;
    PlayerShopProxy(const PlayerShopProxy&) = delete;
    PlayerShopProxy& operator=(const PlayerShopProxy&) = delete;

    /// Follows new best guns; at the day's first start puts both offers up, otherwise starts
    /// their timers.
    void Init() override;
    /// Cancels both timers, clears the upgrade offer and stops following new best guns.
    void Uninit() override;

    /// Level of the free gun on offer, 0 for none.
    uint32_t FreeGunId() const { return mFreeGunId; }
    /// A free upgrade is on offer.
    bool IsHaveFreeUp() const { return mIsHaveFreeUp; }
    /// The free upgrade's timer is pending.
    bool IsFreeUpTimerPending() const;
    /// The free gun's timer is pending.
    bool IsFreeGunTimerPending() const;

    /// The free gun was taken: clears the offer (EVENT_CREATE_FREE_GUN [0]) and restarts its timer.
    void UseFreeGun();
    /// A purchase of this level qualifies for the free upgrade.
    bool IsCanUseFreeUp(uint32_t gunId) const;
    /// The level a free upgrade delivers: the best level - 5, at least 1.
    int32_t GetFreeUpTargetLevel() const;
    /// The free upgrade was used or declined: the offer ends and its timer starts.
    void UseFreeUp();

    /// A one-shot timer that draws the next free gun.
    void BeginFreeGunTick();
    /// Draws a free gun (EVENT_CREATE_FREE_GUN [level]); none can be drawn yet: waits again.
    void OnFreeGunTick();
    /// Starts the upgrade timer unless an offer is open, the timer is pending or the best gun is
    /// below the start level.
    void BeginFreeUpTick();
    /// The upgrade is on offer again.
    void OnFreeUpTick();
    /// A new best gun: the gun on offer is drawn again (no event).
    void OnUnlockNextGun(const engine::Args& args);

private:
    uint32_t BestLevel() const;

    std::shared_ptr<PlayerSimpleData> mData;
    uint32_t mFreeGunId = 0;
    bool mIsHaveFreeUp = false;
    std::shared_ptr<Timer> mFreeTimer;
    std::shared_ptr<Timer> mFreeGunTimer;
    bool mListening = false;
};
