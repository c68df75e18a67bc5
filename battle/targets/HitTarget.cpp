/*
 * Gives TargetBody what a counted target needs: health from the game mode, a check for movement,
 * and events at death. Start, Update and OnDestroy run the base step first; the base Start records
 * startPos, from which Update measures.
 */
#include "battle/targets/HitTarget.h"

#include "battle/modes/GameModeBase.h"
#include "battle/scene/SlowMotion.h"
#include "engine/core/Time.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"

void HitTarget::Start()
{
    TargetBody::Start();
    if (mTargetType == "bonus") EventManger::Instance().Trigger(GameEvent::START_TARGET_BONUS);
}

void HitTarget::Update()
{
    TargetBody::Update();
    if (!isMoving) {
        const glm::vec3 d = transform()->position() - startPos;
        // Compares the squared distance, which needs no root: an offset of 0.6 on each axis gives
        // 1.08 and counts as moving, 0.5 on each gives 0.75 and does not.
        if (d.x * d.x + d.y * d.y + d.z * d.z > 1.0f) isMoving = true;
    }
}

void HitTarget::OnDestroy()
{
    TargetBody::OnDestroy();
    // The dip's routine dies with this object; it must not leave the battle slowed. A pause stays.
    if (isSlowMotion && engine::Time::timeScale() > 0.0f) engine::Time::SetTimeScale(1.0f);
}

float HitTarget::StartHP()
{
    GameModeBase* mode = GameModeBase::instance();
    return mode ? mode->GetTargetHP(this) : 1.0f;
}

void HitTarget::OnDead(const glm::vec3&)
{
    EventManger& bus = EventManger::Instance();
    // Raised for whatever type the target has and carries the target itself. The type's own event
    // follows without arguments, and a type not listed below raises none.
    bus.Trigger(GameEvent::TARGET_DESTROY, {this});
    if (mTargetType == "boss") {
        bus.Trigger(GameEvent::DESTROY_TARGET_BOSS);
    } else if (mTargetType == "bonus") {
        bus.Trigger(GameEvent::DESTROY_TARGET_BONUS);
    } else if (mTargetType == "normal") {
        bus.Trigger(GameEvent::DESTROY_TARGET_NORMAL);
    }
}

void HitTarget::EnableSlowMotion()
{
    isSlowMotion = true;
    StartRoutine(SlowMotion::Run());
}
