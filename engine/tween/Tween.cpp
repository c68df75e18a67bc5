/*
 * Keeps a tween's clock and turns it into eased values and callbacks. Step adds scaled time, and
 * SetPosition works out the loop and fraction, calls Apply and then reports updates, finished
 * loops and completion. Sequences call SetPosition directly, and Kill uses it to jump to the end.
 * Any callback may kill the tween, so mKilled is checked again after the calls that can run one.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/tween/TweenManager.h"

namespace engine {

namespace {
// Bounds the step-complete callbacks of one very long step over a very short loop.
constexpr int kMaxLoopCallbacksPerStep = 1000;
}  // namespace

Tween::Tween(float duration) : mDuration(std::max(0.0f, duration)), mEase(TweenManager::defaultEase()) {}

Tween& Tween::SetEase(Ease ease)
{
    mEase = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds)
{
    mDelay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type)
{
    mLoops = loops < 0 ? -1 : std::max(1, loops);
    mLoopType = type;
    return *this;
}
Tween& Tween::SetUnscaled(bool unscaled)
{
    mUnscaled = unscaled;
    return *this;
}
Tween& Tween::SetTarget(Object* target)
{
    mTarget = Ref<Object>(target);
    // Ref gives null both for no target and for a destroyed one; this flag tells them apart in
    // targetLost.
    mHasTarget = target != nullptr;
    return *this;
}
Tween& Tween::SetTimeScale(float scale)
{
    mTimeScale = std::max(0.0f, scale);
    return *this;
}
Tween& Tween::OnStart(Callback cb)
{
    mOnStart = std::move(cb);
    return *this;
}
Tween& Tween::OnUpdate(Callback cb)
{
    mOnUpdate = std::move(cb);
    return *this;
}
Tween& Tween::OnStepComplete(Callback cb)
{
    mOnStepComplete = std::move(cb);
    return *this;
}
Tween& Tween::OnComplete(Callback cb)
{
    mOnComplete = std::move(cb);
    return *this;
}
Tween& Tween::OnKill(Callback cb)
{
    mOnKill = std::move(cb);
    return *this;
}

float Tween::fullDuration() const
{
    // Endless loops of zero length count as one loop, so the result is then just the delay.
    // Otherwise a delay of 1, a duration of 2 and 3 loops give 7.
    if (mLoops < 0 && mDuration > 0.0f) return std::numeric_limits<float>::infinity();
    return mDelay + mDuration * static_cast<float>(std::max(1, mLoops));
}

bool Tween::targetLost() const
{
    return mHasTarget && mTarget.Get() == nullptr;
}

void Tween::Fire(const Callback& cb)
{
    if (!cb || mKilled) return;
    // The callback may drop the last outside reference to this tween.
    auto keepAlive = weak_from_this().lock();
    // cb refers to a member that the callback may replace while it runs, so a copy is called.
    Callback copy = cb;
    copy();
}

void Tween::Kill(bool complete)
{
    if (mKilled) return;
    auto keepAlive = weak_from_this().lock();
    if (complete && !mCompleted) {
        if (mLoops >= 0 || mDuration <= 0.0f) {
            SetPosition(fullDuration());
            // A callback during the jump has already killed the tween, or its target is gone;
            // OnKill must not run from here again.
            if (mKilled) return;
        } else {
            // Infinite loops end at the end of the loop they are in.
            if (!mStarted) {
                mStarted = true;
                OnBegin();
            }
            // The duration is above 0 in this branch, so the division holds. With duration 2, no
            // delay and position 3, the loop is 1; under Yoyo that loop runs backwards, so it ends
            // on the start value.
            int loop = static_cast<int>(std::floor(std::max(0.0f, mPosition - mDelay) / mDuration));
            bool backwards = mLoopType == LoopType::Yoyo && loop % 2 == 1;
            Apply(EaseEvaluate(mEase, backwards ? 0.0f : 1.0f), loop);
            mCompleted = true;
            Fire(mOnComplete);
        }
    }
    if (mKilled) return;
    // Set before the callback, so a Kill from inside OnKill returns at once.
    mKilled = true;
    // Fired at most once: a standalone tween that completed has already used it.
    Callback onKill = std::move(mOnKill);
    if (onKill) onKill();
}

void Tween::Complete()
{
    Kill(true);
}
void Tween::Pause()
{
    mPlaying = false;
}
void Tween::Play()
{
    mPlaying = true;
}

void Tween::Step(float dt)
{
    // A sequence moves its children through SetPosition, so a child's own pause and time scale
    // have no effect there.
    if (!mPlaying || mKilled || mCompleted || mSequence) return;
    SetPosition(mPosition + dt * mTimeScale);
}

void Tween::SetPosition(float position)
{
    if (mKilled) return;
    if (LostSomething()) {
        mKilled = true;  // silently: callbacks could touch what is gone
        return;
    }
    auto keepAlive = weak_from_this().lock();
    mPosition = std::max(0.0f, position);
    // Before the delay ends only the position is stored. Once started, a position inside the delay
    // applies the start of the first loop, which is what rewinding needs.
    if (!mStarted && mPosition < mDelay) return;
    if (!mStarted) {
        mStarted = true;
        OnBegin();
        Fire(mOnStart);
        if (mKilled) return;
    }

    const bool infinite = mLoops < 0;
    const float inner = std::max(0.0f, mPosition - mDelay);
    int loop = 0;
    // These defaults serve a zero duration: the tween goes to its end on the first step past the
    // delay, without dividing by 0.
    float local = 1.0f;
    bool done = true;
    if (mDuration > 0.0f) {
        done = !infinite && inner >= mDuration * static_cast<float>(mLoops);
        if (done) {
            // Dividing at the exact end would name a loop too many: 6 s of 2 s loops gives 3,
            // while the last of three loops is 2. Before the end, 5 s gives loop 2 and fraction
            // 0.5.
            loop = mLoops - 1;
        } else {
            loop = static_cast<int>(std::floor(inner / mDuration));
            local = std::clamp((inner - static_cast<float>(loop) * mDuration) / mDuration, 0.0f, 1.0f);
        }
    } else if (!infinite) {
        loop = mLoops - 1;
    }
    const bool backwards = mLoopType == LoopType::Yoyo && loop % 2 == 1;
    // A backwards loop mirrors the fraction before easing, so 0.25 is eased as 0.75 and the way
    // back retraces the same curve.
    Apply(EaseEvaluate(mEase, backwards ? 1.0f - local : local), loop);
    // Apply may itself have destroyed the target.
    if (LostSomething()) {
        mKilled = true;
        return;
    }
    Fire(mOnUpdate);
    if (mKilled) return;

    const int nowCompleted = done ? (infinite ? 1 : mLoops) : loop;
    if (nowCompleted < mCompletedLoops) {
        mCompletedLoops = nowCompleted;  // moved back (a sequence rewinding)
    } else {
        // A long step reports each loop it finished, up to the bound: going from 0 to 5000
        // finished loops moves the count to 4000 and fires 1000 times.
        mCompletedLoops = std::max(mCompletedLoops, nowCompleted - kMaxLoopCallbacksPerStep);
        while (mCompletedLoops < nowCompleted) {
            ++mCompletedLoops;
            Fire(mOnStepComplete);
            if (mKilled) return;
        }
    }
    if (done && !mCompleted) {
        mCompleted = true;
        Fire(mOnComplete);
        // A tween on its own is over here, so OnKill runs although mKilled stays false. A child
        // may be rewound and run again, so it keeps its OnKill for a real Kill.
        if (!mKilled && !mSequence) {
            Callback onKill = std::move(mOnKill);
            if (onKill) onKill();
        }
    } else if (!done) {
        // Moved back before its end, the tween may finish again and then runs OnComplete once
        // more.
        mCompleted = false;
    }
}

}  // namespace engine
