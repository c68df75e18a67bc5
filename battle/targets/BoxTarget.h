#pragma once

#include "battle/targets/TargetBody.h"

/// A treasure-chest target: its death wins a chest for the battle and counts as no kill.
class BoxTarget : public TargetBody {
public:
    /// The effect switched off at death.
    engine::Ref<engine::GameObject> ParticleSystemObj;

protected:
    float StartHP() override;
    void OnDead(const glm::vec3& hitPoint) override;
};
