#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>

/// Plays one animator state and runs a callback once when that state has played through.
class AnimatorPlayOnce : public engine::Behaviour {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;

    engine::Ref<engine::Animator> ani;
    std::function<void()> callBack;
    std::string aniName;
    bool isPlaying = false;

    /// Plays the state; a callback given replaces the stored one, none keeps it.
    void PlayAniOnce(const std::string& name, std::function<void()> cb = {});
    /// While playing: once the first layer's current state is aniName at normalised time 1 or
    /// more, stops watching and runs the callback (if any).
    void Update() override;
};
