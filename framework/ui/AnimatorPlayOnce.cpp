/*
 * Starts a named animator state, then polls layer 0 each Update until that state has played
 * through once and runs the stored callback.
 */
#include "framework/ui/AnimatorPlayOnce.h"

void AnimatorPlayOnce::PlayAniOnce(const std::string& name, std::function<void()> cb)
{
    if (cb) {
        callBack = std::move(cb);
    }
    aniName = name;
    if (engine::Animator* animator = ani.Get()) {
        animator->Play(name);
    }
    isPlaying = true;
}

void AnimatorPlayOnce::Update()
{
    if (!isPlaying) {
        return;
    }
    engine::Animator* animator = ani.Get();
    if (!animator) {
        return;
    }
    const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    // Without the name test, a different state already past 1 would end the wait early.
    if (info.IsName(aniName) && info.normalizedTime >= 1.0f) {
        // Cleared before the callback, which may call PlayAniOnce and set it again.
        isPlaying = false;
        // A copy: the callback may start the next announcement with a new callback.
        std::function<void()> action = callBack;
        if (action) {
            action();
        }
    }
}
