/*
 * Runs a target from its appearance to its debris. Start takes the health from the subclass, and
 * Update waits for the appearance animation before it sets the group moving. OnHit lowers the
 * health, swaps models at half and at zero, and calls the subclass's OnDead last. ExplodeDebris
 * and DelayShake use no target state, so obstacles and fail targets share them.
 */
#include "battle/targets/TargetBody.h"

#include "battle/modes/GameModeBase.h"
#include "battle/targets/HitTargetGroup.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/canvas/Camera.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/Vibrator.h"

void TargetBody::Start()
{
    audioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    // With no appearance animation to wait for, the group is asked at once; Update does nothing
    // without an animator.
    if (!animator) StartGroupMove();
    // Current and full health start equal, so the halfway mark in OnHit follows the mode's value
    // and not the template's.
    HP = _maxHP = StartHP();
    startPos = transform()->position();
}

void TargetBody::Update()
{
    engine::Animator* own = animator.Get();
    if (!own || !isAnimating) return;
    // A normalized time of 1 means one full pass of the state. Clearing isAnimating makes this
    // target ask its group only once.
    if (own->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f) {
        isAnimating = false;
        StartGroupMove();
    }
}

void TargetBody::OnDestroy()
{
    // The debris left the target at death; it goes with the target's group.
    if (engine::GameObject* smash = smashTarget.Get()) engine::Object::Destroy(smash);
    if (engine::GameObject* broken = brokenTarget.Get()) engine::Object::Destroy(broken);
}

void TargetBody::StartGroupMove()
{
    HitTargetGroup* group = GetComponentInParent<HitTargetGroup>(true);
    if (!group) return;
    if (auto* groupAnimator = group->GetComponent<engine::Animator>()) groupAnimator->SetBool("startMove", true);
}

void TargetBody::OnHit(const engine::Args& args)
{
    const float damage = engine::ArgFloat(args, 0);
    const glm::vec3 point = engine::ArgVec3(args, 1);
    const float half = _maxHP * 0.5f;
    // True only for the hit that crosses the middle: of 100, a hit of 30 at 70 leaves 40 and
    // swaps, and the next hit starts below 50. One hit of 120 passes here too, then goes on to the
    // death steps, which hide the broken model again.
    if (HP > half && HP - damage <= half) {
        if (engine::GameObject* broken = brokenTarget.Get()) {
            broken->SetActive(true);
            if (engine::GameObject* intact = hitTarget.Get()) intact->SetActive(false);
        }
        if (engine::GameObject* smash = smashTarget.Get()) smash->SetActive(false);
    }
    HP -= damage;
    // Health keeps falling after death, but isDead stops the sound, the blast and OnDead from
    // happening twice.
    if (HP > 0.0f || isDead) return;
    isDead = true;
    if (engine::AudioSource* sound = audioSource.Get()) sound->Play();
    StartRoutine(DelayShake());
    if (engine::GameObject* intact = hitTarget.Get()) intact->SetActive(false);
    engine::GameObject* smash = smashTarget.Get();
    if (smash) smash->SetActive(true);
    if (engine::GameObject* broken = brokenTarget.Get()) broken->SetActive(false);
    if (smash) {
        // Loose in the scene, so the pieces stay where they fell while the group moves on.
        smash->transform()->SetParent(nullptr, true);
        ExplodeDebris(smash, explodeForce, point, explodeForceRadius);
    }
    // Called last, so event handlers find the target dead, its models swapped and its debris
    // detached.
    OnDead(point);
}

void TargetBody::ExplodeDebris(engine::GameObject* root, float force, const glm::vec3& hitPoint, float radius)
{
    if (!root) return;
    engine::Camera* main = engine::Camera::main();
    const glm::vec3 forward = main ? main->transform()->forward() : glm::vec3(0.0f, 0.0f, 1.0f);
    // The centre sits 0.1 in front of the hit point as the camera sees it, so the blast drives the
    // pieces away from the viewer. Looking along +z, a hit at z = 5 gives a centre at 4.9.
    const glm::vec3 centre = hitPoint - 0.1f * forward;
    for (engine::Rigidbody* body : root->GetComponentsInChildren<engine::Rigidbody>(true)) {
        body->AddExplosionForce(force, centre, radius, 0.0f);
    }
}

engine::Routine TargetBody::DelayShake()
{
    float waited = 0.0f;
    while (waited < 0.1f) {
        co_await engine::EndOfFrame{};
        // Unscaled time keeps slow motion from stretching the delay, and frames at time scale 0
        // add nothing. With frames of 0.03 s the wait ends after four of them.
        if (engine::Time::timeScale() > 0.0f) waited += engine::Time::unscaledDeltaTime();
    }
    SoundManager* sound = SoundManager::InstanceIfAlive();
    if (sound && sound->CanPlayShakeEffect()) Vibrator::Vibrate(50);
}
