#pragma once

#include <array>

#include <glm/vec3.hpp>

#include "battle/WeaponBase.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/physics/RaycastHit.h"

class HitTarget;

/// While the finger is down on a moving target, drags the aim point along with the target's
/// movement on the screen.
class WeaponAimAssist : public engine::Behaviour {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;

    /// Share of the target's screen movement given to the aim point.
    float followSpeed = 1.0f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Forgets the target ("SUB_LEVEL_BEGIN", "GAME_CONTINUE").
    void GetTarget();
    /// Forgets the target ("TARGET_DESTROY").
    void ClearTarget();
    /// Forgets the target ("GAME_FAILED", "LEVEL_FINISH").
    void ForgetTarget();
    /// "GAME_SET_OPTION" [auto aim on]: the assist works exactly when auto aim is off.
    void GameOption(const engine::Args& args);

    HitTarget* aimTarget() const;
    bool isWorkState() const { return mIsWorkState; }

private:
    bool IsWorking();

    engine::Ref<HitTarget> mAimTarget;
    glm::vec3 mLastTargetPos{0.0f};
    bool mIsWorkState = false;
    std::array<engine::RaycastHit, WeaponBase::kHitBufferSize> mHitResult{};
    HitResultSortCompare mHitSortComparer;
    int mHitTargetLayer = -1;
    bool mRegistered = false;
};
