/*
 * Fires either the base single shot or several spread rays, as the row's ammo says.
 */
#include "battle/weapon/WeaponRifle.h"

#include "data/config/WeaponData.h"

void WeaponRifle::SetConfig(const Configs::WeaponData& cfg)
{
    WeaponBase::SetConfig(cfg);
    splinterCount = cfg.ammo;
}

void WeaponRifle::TraceFire()
{
    if (splinterCount <= 1) {
        WeaponBase::TraceFire();
        return;
    }
    // The rays of one shot share this list, so it is emptied before the first.
    mFailTargets.clear();
    const glm::vec3 origin = RayOrigin();
    for (int i = 0; i < splinterCount; ++i) {
        TraceOneRay(origin, GetAcuracyDirection(), &mFailTargets);
    }
}
