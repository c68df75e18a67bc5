#pragma once

#include <vector>

#include "battle/weapon/WeaponBase.h"

/// A long gun that casts several rays per shot when its row says so.
class WeaponRifle : public WeaponBase {
public:
    /// Rays per shot (the row's ammo).
    int splinterCount = 1;

    WeaponRifle() { mLogHits = true; }

    void SetConfig(const Configs::WeaponData& cfg) override;
    void TraceFire() override;

private:
    std::vector<engine::Ref<engine::GameObject>> mFailTargets;
};
