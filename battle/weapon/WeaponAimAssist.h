#pragma once

#include <array>

#include <glm/vec3.hpp>

#include "battle/weapon/WeaponAimAid.h"
#include "battle/weapon/WeaponBase.h"
#include "engine/physics/RaycastHit.h"

/// While the finger is down on a moving target, drags the aim point along with the target's
/// movement on the screen. Works exactly when auto aim is off.
class WeaponAimAssist : public WeaponAimAid {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;

    WeaponAimAssist() : WeaponAimAid(false) {}

    /// Share of the target's screen movement given to the aim point.
    float followSpeed = 1.0f;

    void Start() override;
    void Update() override;

    bool isWorkState() const { return mIsWorkState; }

private:
    bool IsWorking();

    glm::vec3 mLastTargetPos{0.0f};
    bool mIsWorkState = false;
    std::array<engine::RaycastHit, WeaponBase::kHitBufferSize> mHitResult{};
    HitResultSortCompare mHitSortComparer;
    int mHitTargetLayer = -1;
};
