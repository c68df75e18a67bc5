#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimatorClipInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "framework/services/EventManger.h"

namespace engine {
class Animator;
}

/// The animated carrier of a sub-level's targets: reports once when its entrance has ended and
/// can be paused (a disabled animator freezes the group and every target on it).
class HitTargetGroup : public engine::Behaviour {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;

    /// Name of the clip whose playing marks the end of the entrance.
    std::string endAnimationName = "target_group_1";

    bool animEnd() const { return isAnimEnded; }
    bool dead() const { return mDead; }
    void SetDead(bool value) { mDead = value; }
    void StopPlayAnim();
    void StartPlayAnim();
    bool IsStopPlayAnim() const { return isStopPlayAnim; }

    /// Handlers called once when the entrance ends (added twice: called twice).
    void AddAnimationEnd(EventFunc handler) { mOnAnimationEnd.push_back(std::move(handler)); }
    /// Removes the first equal handler.
    void RemoveAnimationEnd(const EventFunc& handler);

protected:
    void Start() override;
    void Update() override;

private:
    void OnAnimationEnd();

    bool isAnimEnded = false;
    bool isStopPlayAnim = false;
    bool mDead = false;
    engine::Ref<engine::Animator> animator;
    std::vector<engine::AnimatorClipInfo> animatorClips;
    std::vector<EventFunc> mOnAnimationEnd;
};
