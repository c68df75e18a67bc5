#include "battle/targets/BoxTarget.h"

#include "battle/modes/GameModeBase.h"
#include "engine/core/GameObject.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"

float BoxTarget::StartHP()
{
    GameModeBase* mode = GameModeBase::instance();
    return mode ? mode->GetBoxTargetHP(this) : 1.0f;
}

void BoxTarget::OnDead(const glm::vec3&)
{
    if (engine::GameObject* effect = ParticleSystemObj.Get()) effect->SetActive(false);
    // No "TARGET_DESTROY": a chest is no kill and never holds up the sub-level.
    EventManger::Instance().Trigger(GameEvent::DESTROY_TARGET_BOX, {transform()->position()});
}
