/*
 * Gives the base gun a shot of several rays and recognises its animation states by fixed clip
 * names. The ray count comes from the row's ammo once SetConfig runs, and a shot's rays share one
 * origin while each asks for its own direction.
 */
#include "battle/weapon/WeaponShotgun.h"

#include "data/config/WeaponData.h"

void WeaponShotgun::SetConfig(const Configs::WeaponData& cfg)
{
    WeaponBase::SetConfig(cfg);
    splinterCount = cfg.ammo;
}

bool WeaponShotgun::IsAnimClipReady(const engine::AnimationClip& clip) const
{
    const std::string n = clip.name();
    // The fire clip counts as ready but not as idle.
    return n == "shotgun_idle" || n == "shotgun_fire";
}

bool WeaponShotgun::IsAnimClipIdle(const engine::AnimationClip& clip) const
{
    return clip.name() == "shotgun_idle";
}

bool WeaponShotgun::IsAnimClipReload(const engine::AnimationClip& clip) const
{
    return clip.name() == "shotgun_down";
}

void WeaponShotgun::TraceFire()
{
    mFailTargets.clear();
    const glm::vec3 origin = RayOrigin();
    // No ray at all for 0 or less: the shot still consumed a cartridge and kicks.
    for (int i = 0; i < splinterCount; ++i) {
        TraceOneRay(origin, GetAcuracyDirection(), &mFailTargets);
    }
}
