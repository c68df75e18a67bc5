/*
 * Polls the group's animator for the named clip and calls the stored handlers when that clip
 * dominates. Update does this each frame until isAnimEnded is set. Pausing switches the animator
 * off, and isStopPlayAnim keeps a request that arrives before Start has found the animator.
 */
#include "battle/targets/HitTargetGroup.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimationClip.h"

void HitTargetGroup::Start()
{
    animatorClips.reserve(10);
    animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    engine::Animator* own = animator.Get();
    if (!own) {
        isAnimEnded = true;
        // With no animator there is no entrance to wait for, so only handlers added before Start
        // hear of the end.
        OnAnimationEnd();
        return;
    }
    // A pause asked for before the first frame holds from the start.
    own->SetEnabled(!isStopPlayAnim);
    isAnimEnded = false;
}

void HitTargetGroup::Update()
{
    engine::Animator* own = animator.Get();
    if (isAnimEnded || !own) return;
    own->GetCurrentAnimatorClipInfo(0, animatorClips);
    for (const engine::AnimatorClipInfo& info : animatorClips) {
        // During a blend several clips play at once; one at weight 0.5 is still fading in or out
        // and does not count yet.
        if (info.weight > 0.9f && info.clip && info.clip->name() == endAnimationName) {
            // Set before the handlers run, so animEnd() is already true for them and no later
            // frame reports again.
            isAnimEnded = true;
            OnAnimationEnd();
            return;
        }
    }
}

void HitTargetGroup::StopPlayAnim()
{
    isStopPlayAnim = true;
    if (engine::Animator* own = animator.Get()) own->SetEnabled(false);
}

void HitTargetGroup::StartPlayAnim()
{
    isStopPlayAnim = false;
    if (engine::Animator* own = animator.Get()) own->SetEnabled(true);
}

void HitTargetGroup::RemoveAnimationEnd(const EventFunc& handler)
{
    auto it = std::find(mOnAnimationEnd.begin(), mOnAnimationEnd.end(), handler);
    if (it != mOnAnimationEnd.end()) mOnAnimationEnd.erase(it);
}

void HitTargetGroup::OnAnimationEnd()
{
    // A handler may remove itself; walk a copy.
    const std::vector<EventFunc> handlers = mOnAnimationEnd;
    for (const EventFunc& handler : handlers) handler({});
}
