#pragma once
#include <cstddef>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;

/// Runs every standalone tween once per frame in the animators/tweens phase. Tweens added while
/// the tweens run join in the next frame; killed and finished ones are dropped after the pass.
class TweenManager {
public:
    /// Hooks the runner into the frame (Phase::LateTick). Safe to call again (after
    /// Runtime::ClearPhaseCallbacks, for example): the old hook is replaced.
    static void Install();
    static void Uninstall();

    /// Starts running t (done by the Tweens factories). Tweens inside a sequence are ignored.
    static void Add(TweenPtr t);
    /// One pass: game-time tweens get gameDelta, unscaled ones unscaledDelta.
    static void Tick(float gameDelta, float unscaledDelta);

    /// Kills every tween whose target is target (complete: they jump to their end first).
    /// Returns how many.
    static int Kill(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    /// Pauses / resumes the tweens of a target; returns how many.
    static int Pause(const Object* target);
    static int Play(const Object* target);
    /// Running (not yet dropped) standalone tweens.
    static size_t activeCount();
    /// Tweens of that target still active.
    static int CountOf(const Object* target);

    /// The ease a new tween starts with (OutQuad unless changed).
    static Ease defaultEase();
};

}  // namespace engine
