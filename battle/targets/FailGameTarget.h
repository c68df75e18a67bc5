#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

/// A target that must not be shot: the first accepted hit warns, the second destroys it and fails
/// the battle (in training it repeats the stage instead). Hits within 0.8 s of an accepted one
/// are dropped; in stage battles hits after the sub-level's end are ignored.
class FailGameTarget : public engine::Behaviour {
public:
    float explodeForce = 500.0f;
    engine::Ref<engine::GameObject> normalObject;
    engine::Ref<engine::GameObject> damagedObject;
    engine::Ref<engine::GameObject> smashedObject;
    /// The kind, 1 to 4: it picks the warning word, the overlay effect and the particles.
    int32_t _targetType = 1;

    bool dead() const { return isDead; }
    void SetDead(bool value) { isDead = value; }
    int Count() const { return count; }
    /// The hit message: [0] damage (not read), [1] world point of the hit.
    void OnHit(const engine::Args& args);
    /// "SUB_LEVEL_FINISH" in stage battles: later hits are ignored.
    void OnLevelFinish(const engine::Args& args);
    void EnableSlowMotion();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void DoHit(glm::vec3 point);
    engine::Routine DelayedHit(glm::vec3 point);
    void PlayParticles();

    int32_t count = 0;
    bool isDamaged = false;
    bool isDead = false;
    bool isSlowMotion = false;
    float nextAttackTime = 0.0f;
    bool isSubLevelFinish = false;
    bool mRegistered = false;
    engine::Ref<engine::AudioSource> audioSource;
};
