/*
 * Counts the accepted hits on one target and turns them into model swaps, sounds and events. OnHit
 * leads to DoHit, at once or, on the final stage, at the end of the frame, and DoHit decides
 * whether the hit counts. The second accepted hit marks the target dead, then either hands over to
 * the training mode or raises the battle's failure events. Slow motion runs as a routine on this
 * object, so OnDestroy has to put the time scale back.
 */
#include "battle/targets/FailGameTarget.h"

#include <functional>

#include "battle/modes/GameModeTrain.h"
#include "battle/modes/PlayerBattleProxy.h"
#include "battle/scene/SceneControl.h"
#include "battle/scene/SlowMotion.h"
#include "battle/targets/TargetBody.h"
#include "data/player/GameDB.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/scene/ParticleSystem.h"
#include "engine/ui/canvas/Camera.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"

void FailGameTarget::Start()
{
    audioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    isSubLevelFinish = false;
    PlayerBattleProxy* battle = PlayerBattleProxy::Current();
    if (battle && battle->IsInStageMode()) {
        // Outside stage mode nothing sets isSubLevelFinish, so DoHit's first check lets hits
        // through there. mRegistered remembers the choice, so OnDestroy need not ask for the mode
        // again.
        EventManger::Instance().Register(GameEvent::SUB_LEVEL_FINISH, EventFunc(this, &FailGameTarget::OnLevelFinish));
        mRegistered = true;
    }
}

void FailGameTarget::OnDestroy()
{
    // The second hit takes this model out of the target's hierarchy, so it would outlive the
    // target if it were not destroyed here.
    if (engine::GameObject* smashed = smashedObject.Get()) engine::Object::Destroy(smashed);
    // A time scale of 0 is a pause and is left alone; only a running, possibly slowed, clock goes
    // back to 1.
    if (isSlowMotion && engine::Time::timeScale() > 0.0f) engine::Time::SetTimeScale(1.0f);
    if (mRegistered) {
        EventManger::Instance().Unregister(GameEvent::SUB_LEVEL_FINISH, EventFunc(this, &FailGameTarget::OnLevelFinish));
        mRegistered = false;
    }
    isSubLevelFinish = false;
}

void FailGameTarget::OnLevelFinish(const engine::Args&)
{
    isSubLevelFinish = true;
}

void FailGameTarget::OnHit(const engine::Args& args)
{
    const glm::vec3 point = engine::ArgVec3(args, 1);
    PlayerBattleProxy* battle = PlayerBattleProxy::Current();
    if (battle && battle->isFinalLevelStage) {
        // Waiting until the end of the frame lets a SUB_LEVEL_FINISH raised later in this same
        // frame set isSubLevelFinish before DoHit looks at it.
        StartRoutine(DelayedHit(point));
        return;
    }
    DoHit(point);
}

engine::Routine FailGameTarget::DelayedHit(glm::vec3 point)
{
    co_await engine::EndOfFrame{};
    DoHit(point);
    isSubLevelFinish = false;
}

void FailGameTarget::DoHit(glm::vec3 point)
{
    if (isSubLevelFinish) return;
    const float now = engine::Time::time();
    // After a hit accepted at 10.0 s, one at 10.5 s is dropped and one at 10.9 s counts. A dropped
    // hit leaves nextAttackTime as it is, so steady fire does not prolong the wait.
    if (now < nextAttackTime || isDead) return;
    nextAttackTime = now + 0.8f;
    ++count;
    if (engine::AudioSource* sound = audioSource.Get()) sound->Play();
    if (count == 2 && !isDead) {
        // Set before the event goes out, so a handler that asks dead() already gets true.
        isDead = true;
        EventManger::Instance().Trigger(GameEvent::GAME_DESTROY_FAILED_TARGET);
        if (engine::GameObject* normal = normalObject.Get()) normal->SetActive(false);
        if (engine::GameObject* damaged = damagedObject.Get()) damaged->SetActive(false);
        if (engine::GameObject* smashed = smashedObject.Get()) {
            smashed->SetActive(true);
            // Detached before the blast, so the pieces no longer hang on this target's transform.
            smashed->transform()->SetParent(nullptr, true);
            TargetBody::ExplodeDebris(smashed, explodeForce, point, 1.0f);
        }
    } else if (!isDamaged && count == 1) {
        isDamaged = true;
        if (engine::GameObject* normal = normalObject.Get()) normal->SetActive(false);
        if (engine::GameObject* damaged = damagedObject.Get()) damaged->SetActive(true);
    }
    EventManger& bus = EventManger::Instance();
    if (!isDead) {
        // The kind goes along only while the target survives; the destroying hit below sends none,
        // which makes FailGameTargetInterface skip its effect.
        bus.Trigger(GameEvent::HIT_FAIL_GAME_TARGET, {_targetType});
        if (_targetType >= 2 && _targetType <= 4) PlayParticles();
        return;
    }
    bus.Trigger(GameEvent::HIT_FAIL_GAME_TARGET);
    EnableSlowMotion();
    StartRoutine(TargetBody::DelayShake());
    SceneControl* director = SceneControl::instance();
    // Without a director the cast gets null and yields null, so the ordinary failure events below
    // are raised. In training the return keeps them from being raised here.
    if (auto* train = dynamic_cast<GameModeTrain*>(director ? director->currentGame() : nullptr)) {
        train->OnGameFail();
        return;
    }
    bus.Trigger(GameEvent::GAME_FAILED_FAIL_TARGET);
    bus.Trigger(GameEvent::GAME_FAILED);
    bus.Trigger(GameEvent::GAME_TIME_PAUSE);
}

void FailGameTarget::EnableSlowMotion()
{
    isSlowMotion = true;
    StartRoutine(SlowMotion::Run());
}

void FailGameTarget::PlayParticles()
{
    std::vector<engine::ParticleSystem*> systems;
    // Gathers particle systems from childless nodes only: a node with children is entered, but a
    // system on that node itself is not collected.
    std::function<void(engine::Transform*)> walk = [&](engine::Transform* node) {
        for (engine::Transform* child : node->children()) {
            if (child->childCount() > 0) {
                walk(child);
            } else if (auto* ps = child->gameObject()->GetComponent<engine::ParticleSystem>()) {
                systems.push_back(ps);
            }
        }
    };
    walk(transform());
    engine::Camera* main = engine::Camera::main();
    for (engine::ParticleSystem* ps : systems) {
        engine::GameObject* go = ps->gameObject();
        // Turned towards the main camera before it is switched on and played.
        if (main && go->name() == "Particle_atCamera") go->transform()->LookAt(*main->transform());
        go->SetActive(true);
        ps->Play();
    }
}
