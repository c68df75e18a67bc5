#pragma once

#include <vector>

#include "battle/weapon/WeaponBase.h"

/// A shotgun: always splinterCount rays per shot, fixed clip names.
class WeaponShotgun : public WeaponBase {
public:
    /// Rays per shot (the row's ammo).
    int splinterCount = 5;

    void SetConfig(const Configs::WeaponData& cfg) override;
    bool IsAnimClipReady(const engine::AnimationClip& clip) const override;
    bool IsAnimClipIdle(const engine::AnimationClip& clip) const override;
    bool IsAnimClipReload(const engine::AnimationClip& clip) const override;
    void TraceFire() override;

private:
    std::vector<engine::Ref<engine::GameObject>> mFailTargets;
};
