/*
 * Helps the player stay on a moving target while the pointer is held and the mode allows aiming.
 * Each such frame casts a ray along the aim direction; if it strikes a moving HitTarget, the
 * target's movement on screen since the last frame is added to the camera's aim. Battle events
 * drop the remembered target, and the option event switches the component on or off.
 */
#include "battle/WeaponAimAssist.h"

#include "battle/GameModeBase.h"
#include "battle/HitTarget.h"
#include "battle/WeaponCameraControl.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Camera.h"
#include "framework/EventManger.h"
#include "framework/GameEvent.h"

namespace {

bool AimAllowed()
{
    // The aim aids act only while the mode lets the player aim.
    GameModeBase* mode = GameModeBase::instance();
    // With no current mode the answer is false, so the aid rests outside a battle.
    return mode && mode->IsAllowAim();
}

}  // namespace

HitTarget* WeaponAimAssist::aimTarget() const
{
    return mAimTarget.Get();
}

void WeaponAimAssist::Start()
{
    // Looked up by name, so the layers must be defined before this runs; a negative result is
    // handled in IsWorking.
    mHitTargetLayer = engine::LayerMask::NameToLayer("HitTarget");
    auto& ev = EventManger::Instance();
    ev.Register(GameEvent::SUB_LEVEL_BEGIN, EventFunc(this, &WeaponAimAssist::GetTarget));
    ev.Register(GameEvent::GAME_CONTINUE, EventFunc(this, &WeaponAimAssist::GetTarget));
    ev.Register(GameEvent::TARGET_DESTROY, EventFunc(this, &WeaponAimAssist::ClearTarget));
    ev.Register(GameEvent::GAME_FAILED, EventFunc(this, &WeaponAimAssist::ForgetTarget));
    ev.Register(GameEvent::LEVEL_FINISH, EventFunc(this, &WeaponAimAssist::ForgetTarget));
    ev.Register(GameEvent::GAME_SET_OPTION, EventFunc(this, &WeaponAimAssist::GameOption));
    mRegistered = true;
}

void WeaponAimAssist::OnDestroy()
{
    // Without a completed Start there is nothing on the bus to remove.
    if (!mRegistered) return;
    auto& ev = EventManger::Instance();
    ev.Unregister(GameEvent::SUB_LEVEL_BEGIN, EventFunc(this, &WeaponAimAssist::GetTarget));
    ev.Unregister(GameEvent::GAME_CONTINUE, EventFunc(this, &WeaponAimAssist::GetTarget));
    ev.Unregister(GameEvent::TARGET_DESTROY, EventFunc(this, &WeaponAimAssist::ClearTarget));
    ev.Unregister(GameEvent::GAME_FAILED, EventFunc(this, &WeaponAimAssist::ForgetTarget));
    ev.Unregister(GameEvent::LEVEL_FINISH, EventFunc(this, &WeaponAimAssist::ForgetTarget));
    ev.Unregister(GameEvent::GAME_SET_OPTION, EventFunc(this, &WeaponAimAssist::GameOption));
    mRegistered = false;
}

// Picks no target: it only clears the old one, and the next ray in IsWorking finds the new one.
void WeaponAimAssist::GetTarget()
{
    mAimTarget.Reset();
}

void WeaponAimAssist::ClearTarget()
{
    mAimTarget.Reset();
}

void WeaponAimAssist::ForgetTarget()
{
    mAimTarget.Reset();
}

void WeaponAimAssist::GameOption(const engine::Args& args)
{
    // The argument is inverted: true switches the aid off, false switches it on, and an event
    // without arguments switches it on.
    SetEnabled(args.empty() ? true : !engine::ArgBool(args, 0));
}

bool WeaponAimAssist::IsWorking()
{
    engine::Camera* main = engine::Camera::main();
    if (!main) return false;
    // Layer 8 gives the mask 1 << 8 = 256; an unknown layer gives 0, which selects no layer.
    const uint32_t mask = mHitTargetLayer >= 0 ? (1u << mHitTargetLayer) : 0u;
    const int n = engine::Physics::RaycastNonAlloc(main->transform()->position(), WeaponCameraControl::getAimDir(),
                                                   mHitResult, 100.0f, mask);
    if (n == 0) return false;
    // Sorts only the n entries this cast filled, since the buffer is reused between frames.
    mHitSortComparer.Sort(mHitResult.data(), n);
    engine::GameObject* struck = mHitResult[0].gameObject();
    HitTarget* target = struck ? struck->GetComponentInParent<HitTarget>() : nullptr;
    // Stored even when the target stands still, so aimTarget() can name a target while the result
    // is false.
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
        // Taking the position at the moment of switching on makes the first difference zero, so
        // the aim does not jump.
        if (working) mLastTargetPos = main->WorldToScreenPoint(mAimTarget->transform()->position());
    }
    if (mIsWorkState) {
        HitTarget* t = mAimTarget.Get();
        if (!t) return;
        const glm::vec3 p = main->WorldToScreenPoint(t->transform()->position());
        // A target that moved 4 pixels right, with a followSpeed of 0.5, shifts the aim by 2; the
        // depth in z is not used.
        const glm::vec3 d = (p - mLastTargetPos) * followSpeed;
        cam->AddAim(d.x, d.y);
        mLastTargetPos = p;
    }
}
