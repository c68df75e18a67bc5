#pragma once

#include <vector>

#include "battle/weapon/WeaponAimAid.h"
#include "engine/core/Routine.h"

/// Every second picks the live target nearest to the aim point on the screen and pulls the aim
/// point towards it while it lies within the magnetic range, easing off as it gets closer. Works
/// exactly when auto aim is on.
class WeaponAutoAim : public WeaponAimAid {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;

    WeaponAutoAim() : WeaponAimAid(true) {}

    /// Radius of the pull in inches.
    float magneticRange = 1.0f;
    float approachSpeed = 1.0f;

    void Start() override;
    void Update() override;

    /// Lists every target in the scene and forgets the aim target ("SUB_LEVEL_BEGIN", "GAME_CONTINUE").
    void GetTarget() override;
    /// Forgets the list and the aim target ("GAME_FAILED", "LEVEL_FINISH").
    void ForgetTarget() override;
    /// Picks the live listed target nearest the aim point on the screen (the first on ties).
    void FindTarget();

    float dpi() const { return mDpi; }

private:
    engine::Routine SelectionLoop();

    std::vector<engine::Ref<HitTarget>> mAllTargets;
    bool mHasList = false;
    float mDpi = 96.0f;
};
