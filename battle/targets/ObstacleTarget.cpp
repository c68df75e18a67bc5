/*
 * Wears down a piece of cover and swaps its intact, damaged and smashed models as the health
 * falls. Start settles the health and the halfway mark that OnHit compares against, and OnHit
 * makes at most one swap of models per hit.
 */
#include "battle/targets/ObstacleTarget.h"

#include "battle/modes/GameModeBase.h"
#include "battle/targets/TargetBody.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

void ObstacleTarget::Start()
{
    audioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    // Only a breakable template takes the mode's health; 0 breaks at once, below 0 never.
    if (HP > 0.0f) {
        GameModeBase* mode = GameModeBase::instance();
        HP = mode ? mode->GetObstacleHP() : HP;
        // Replaces the template's own threshold, so a health of 60 from the mode swaps to the
        // damaged model at 30.
        damagedHP = HP * 0.5f;
    }
}

void ObstacleTarget::OnDestroy()
{
    // Once broken, the smashed model has no parent and would stay in the scene after the cover is
    // gone.
    if (engine::GameObject* smashed = smashedObject.Get()) engine::Object::Destroy(smashed);
}

void ObstacleTarget::OnHit(const engine::Args& args)
{
    if (HP < 0.0f) return;
    HP -= engine::ArgFloat(args, 0);
    // Tested before the halfway mark, so a hit that takes 60 straight to -5 shows the smashed
    // model without the damaged one in between.
    if (HP <= 0.0f && !isDead) {
        isDead = true;
        if (engine::AudioSource* sound = audioSource.Get()) sound->Play();
        StartRoutine(TargetBody::DelayShake());
        if (engine::GameObject* normal = normalObject.Get()) normal->SetActive(false);
        if (engine::GameObject* damaged = damagedObject.Get()) damaged->SetActive(false);
        if (engine::GameObject* smashed = smashedObject.Get()) {
            smashed->SetActive(true);
            smashed->transform()->SetParent(nullptr, true);
            TargetBody::ExplodeDebris(smashed, explodeForce, engine::ArgVec3(args, 1), 2.0f);
        }
        return;
    }
    if (!isDamaged && HP <= damagedHP) {
        isDamaged = true;
        if (engine::GameObject* normal = normalObject.Get()) normal->SetActive(false);
        if (engine::GameObject* damaged = damagedObject.Get()) damaged->SetActive(true);
    }
}
