#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class AudioSource;
class GameObject;
}  // namespace engine

/// What a hit target and a chest share: the intact, broken and debris models, the health, the
/// appearance animation that starts the group's movement, and the death blast. A chest is not a
/// hit target (the modes never count it); both are made of this.
class TargetBody : public engine::Behaviour {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;

    engine::Ref<engine::GameObject> hitTarget;
    engine::Ref<engine::GameObject> brokenTarget;
    engine::Ref<engine::GameObject> smashTarget;
    float explodeForce = 0.0f;
    float explodeForceRadius = 1.0f;
    float HP = 25.0f;
    float _maxHP = 25.0f;

    /// Dead once its health reached 0 (or a mode marked it); never goes back.
    bool dead() const { return isDead; }
    void SetDead(bool value) { isDead = value; }
    /// The hit message: [0] damage, [1] world point of the hit.
    void OnHit(const engine::Args& args);

    /// Asks the target's group to start moving ("startMove" on the group's animator).
    void StartGroupMove();
    /// Pushes every rigid body under root away from the shooter.
    static void ExplodeDebris(engine::GameObject* root, float force, const glm::vec3& hitPoint, float radius);
    /// Vibrates 50 ms once 0.1 s of unpaused time has passed (when the player allows it).
    static engine::Routine DelayShake();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    /// The mode's health for this kind of target.
    virtual float StartHP() = 0;
    /// What the death of this kind raises.
    virtual void OnDead(const glm::vec3& hitPoint) = 0;

    bool isDead = false;
    bool isAnimating = true;
    engine::Ref<engine::Animator> animator;
    glm::vec3 startPos{0.0f};
    engine::Ref<engine::AudioSource> audioSource;
};
