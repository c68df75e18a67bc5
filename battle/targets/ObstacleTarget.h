#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

/// Cover that stops shots while it stands: breakable (positive template HP, takes the mode's), one
/// that breaks at the first hit (HP 0), or one that nothing damages (negative HP). Raises no event.
class ObstacleTarget : public engine::Behaviour {
public:
    float HP = 25.0f;
    float damagedHP = 15.0f;
    float explodeForce = 500.0f;
    engine::Ref<engine::GameObject> normalObject;
    engine::Ref<engine::GameObject> damagedObject;
    engine::Ref<engine::GameObject> smashedObject;

    bool dead() const { return isDead; }
    void SetDead(bool value) { isDead = value; }
    bool damaged() const { return isDamaged; }
    /// The hit message: [0] damage, [1] world point of the hit.
    void OnHit(const engine::Args& args);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool isDamaged = false;
    bool isDead = false;
    engine::Ref<engine::AudioSource> audioSource;
};
