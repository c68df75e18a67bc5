#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/routine/Routine.h"

class HitTarget;

/// Every second picks the live target nearest to the aim point on the screen and pulls the aim
/// point towards it while it lies within the magnetic range, easing off as it gets closer.
class WeaponAutoAim : public engine::Behaviour {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;

    /// Radius of the pull in inches.
    float magneticRange = 1.0f;
    float approachSpeed = 1.0f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Lists every target in the scene and forgets the aim target ("SUB_LEVEL_BEGIN", "GAME_CONTINUE").
    void GetTarget();
    /// Forgets the aim target ("TARGET_DESTROY").
    void ClearTarget();
    /// Forgets the list and the aim target ("GAME_FAILED", "LEVEL_FINISH").
    void ForgetTarget();
    /// "GAME_SET_OPTION" [auto aim on]: works exactly when auto aim is on.
    void GameOption(const engine::Args& args);
    /// Picks the live listed target nearest the aim point on the screen (the first on ties).
    void FindTarget();

    HitTarget* aimTarget() const;
    float dpi() const { return mDpi; }

private:
    engine::Routine SelectionLoop();

    std::vector<engine::Ref<HitTarget>> mAllTargets;
    bool mHasList = false;
    engine::Ref<HitTarget> mAimTarget;
    float mDpi = 96.0f;
    bool mRegistered = false;
};
