/*
 * Moves the aim point along with the moving target under it. While the finger is down, Update lets
 * IsWorking cast a ray and remember the nearest target, then passes the change in its screen
 * position to the camera control.
 */
#include "battle/weapon/WeaponAimAssist.h"

#include "battle/targets/HitTarget.h"
#include "battle/weapon/WeaponCameraControl.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/ui/canvas/Camera.h"

void WeaponAimAssist::Start()
{
    mHitTargetLayer = engine::LayerMask::NameToLayer("HitTarget");
    ListenToBattle();
}

bool WeaponAimAssist::IsWorking()
{
    engine::Camera* main = engine::Camera::main();
    if (!main) return false;
    // A negative layer means the name is unknown and cannot be shifted by; mask 0 then matches
    // nothing.
    const uint32_t mask = mHitTargetLayer >= 0 ? (1u << mHitTargetLayer) : 0u;
    const int n = engine::Physics::RaycastNonAlloc(main->transform()->position(), WeaponCameraControl::getAimDir(),
                                                   mHitResult, 100.0f, mask);
    if (n == 0) return false;
    mHitSortComparer.Sort(mHitResult.data(), n);
    engine::GameObject* struck = mHitResult[0].gameObject();
    HitTarget* target = struck ? struck->GetComponentInParent<HitTarget>() : nullptr;
    mAimTarget = target;
    return target && target->moving();
}

void WeaponAimAssist::Update()
{
    if (!WeaponCameraControl::IsMouseDown() || !AimAllowed()) return;
    engine::Camera* main = engine::Camera::main();
    WeaponCameraControl* cam = WeaponCameraControl::instance();
    if (!main || !cam) return;
    const bool working = IsWorking();
    if (working != mIsWorkState) {
        mIsWorkState = working;
        // Starting from the current position makes the first step zero, so the aim point does not
        // jump.
        if (working) mLastTargetPos = main->WorldToScreenPoint(mAimTarget->transform()->position());
    }
    if (mIsWorkState) {
        HitTarget* t = mAimTarget.Get();
        if (!t) return;
        const glm::vec3 p = main->WorldToScreenPoint(t->transform()->position());
        // With followSpeed 0.5, a target that moves 10 pixels right shifts the aim by 5.
        const glm::vec3 d = (p - mLastTargetPos) * followSpeed;
        cam->AddAim(d.x, d.y);
        mLastTargetPos = p;
    }
}
