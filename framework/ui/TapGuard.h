#pragma once

#include "engine/core/Behaviour.h"

/// A clear cover over a view that takes the taps of the view's first moments: a window that opens
/// where another window's button just was (a result replacing the revive offer, the chest over the
/// success window's multiplier) does not take the tap the player meant for that button. Its object
/// needs an Image; the cover holds from every enable for `seconds` of real time (a battle may end
/// slowed down or paused).
class TapGuard : public engine::Behaviour {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;

    float seconds = 0.3f;

    void OnEnable() override;
    void Update() override;

    /// The cover still takes taps.
    bool Holding() const { return mLeft > 0.0f; }

private:
    void Cover(bool on);
    float mLeft = 0.0f;
};
