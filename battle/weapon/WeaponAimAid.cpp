/*
 * Holds the target memory and the event wiring that the aim aids build on. ListenToBattle
 * registers the handlers and OnDestroy removes them through the same table in EachBattleEvent,
 * with mRegistered telling whether there is anything to remove. The handlers drop the aim target
 * or switch the aid on and off by the auto-aim option.
 */
#include "battle/weapon/WeaponAimAid.h"

#include "battle/modes/GameModeBase.h"
#include "battle/targets/HitTarget.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"

namespace {

/// Applies `op` (Register or Unregister) to every battle event an aim aid listens to.
template <class Op>
void EachBattleEvent(WeaponAimAid* aid, Op op)
{
    // A pointer to a virtual method dispatches on the object, so an aid's own GetTarget or
    // ForgetTarget is what runs.
    op(GameEvent::SUB_LEVEL_BEGIN, EventFunc(aid, &WeaponAimAid::GetTarget));
    op(GameEvent::GAME_CONTINUE, EventFunc(aid, &WeaponAimAid::GetTarget));
    op(GameEvent::TARGET_DESTROY, EventFunc(aid, &WeaponAimAid::ClearTarget));
    op(GameEvent::GAME_FAILED, EventFunc(aid, &WeaponAimAid::ForgetTarget));
    op(GameEvent::LEVEL_FINISH, EventFunc(aid, &WeaponAimAid::ForgetTarget));
    op(GameEvent::GAME_SET_OPTION, EventFunc(aid, &WeaponAimAid::GameOption));
}

}  // namespace

HitTarget* WeaponAimAid::aimTarget() const
{
    return mAimTarget.Get();
}

void WeaponAimAid::ListenToBattle()
{
    auto& ev = EventManger::Instance();
    EachBattleEvent(this, [&ev](auto name, const EventFunc& f) { ev.Register(name, f); });
    mRegistered = true;
}

void WeaponAimAid::OnDestroy()
{
    if (!mRegistered) return;
    auto& ev = EventManger::Instance();
    EachBattleEvent(this, [&ev](auto name, const EventFunc& f) { ev.Unregister(name, f); });
    mRegistered = false;
}

void WeaponAimAid::GetTarget()
{
    mAimTarget.Reset();
}

void WeaponAimAid::ClearTarget()
{
    mAimTarget.Reset();
}

void WeaponAimAid::ForgetTarget()
{
    mAimTarget.Reset();
}

void WeaponAimAid::GameOption(const engine::Args& args)
{
    const bool autoAimOn = !args.empty() && engine::ArgBool(args, 0);
    // Missing arguments count as off. With the option on, an aid built with true is enabled and
    // one built with false is disabled.
    SetEnabled(autoAimOn == mWithAutoAim);
}

bool WeaponAimAid::AimAllowed()
{
    GameModeBase* mode = GameModeBase::instance();
    return mode && mode->IsAllowAim();
}
