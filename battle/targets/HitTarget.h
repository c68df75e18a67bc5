#pragma once

#include "battle/targets/TargetBody.h"

/// An ordinary target ("normal", "bonus" or "boss"): its death counts for the game mode.
class HitTarget : public TargetBody {
public:
    /// Left its start position (more than 1 unit); never goes back.
    bool moving() const { return isMoving; }
    /// Set by the director on targets of the last sub-level.
    bool lastTargetGroup() const { return mLastTargetGroup; }
    void SetLastTargetGroup(bool value) { mLastTargetGroup = value; }
    /// The mode's target type of the sub-level, set by the director before the first frame.
    const std::string& targetType() const { return mTargetType; }
    void SetTargetType(std::string type) { mTargetType = std::move(type); }

    /// Starts the slow motion that ends a sub-level, on this target's object.
    void EnableSlowMotion();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    float StartHP() override;
    void OnDead(const glm::vec3& hitPoint) override;

    bool isSlowMotion = false;
    bool isMoving = false;

private:
    bool mLastTargetGroup = false;
    std::string mTargetType;
};
