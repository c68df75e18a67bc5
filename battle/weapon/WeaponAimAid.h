#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

class HitTarget;

/// What the two aim aids share: the target they steer the aim point by, the battle events that
/// make them forget it, and the auto-aim option that switches between them.
class WeaponAimAid : public engine::Behaviour {
public:
    void OnDestroy() override;

    /// Forgets the aim target ("SUB_LEVEL_BEGIN", "GAME_CONTINUE").
    virtual void GetTarget();
    /// Forgets the aim target ("TARGET_DESTROY").
    void ClearTarget();
    /// Forgets the aim target ("GAME_FAILED", "LEVEL_FINISH").
    virtual void ForgetTarget();
    /// "GAME_SET_OPTION" [auto aim on]: the aid works exactly when the option is what it serves.
    void GameOption(const engine::Args& args);

    HitTarget* aimTarget() const;

protected:
    /// `withAutoAim`: the aid works while auto aim is on (false: while it is off).
    explicit WeaponAimAid(bool withAutoAim) : mWithAutoAim(withAutoAim) {}

    /// Listens to the battle events above until destroyed; called from Start.
    void ListenToBattle();
    /// The aim aids act only while the battle mode lets the player aim.
    static bool AimAllowed();

    engine::Ref<HitTarget> mAimTarget;

private:
    bool mWithAutoAim;
    bool mRegistered = false;
};
