#pragma once
#include <functional>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {

class Sequence;

/// How a tween with several loops runs each further loop.
enum class LoopType {
    Restart,      ///< from the start again
    Yoyo,         ///< back and forth
    Incremental,  ///< each loop continues from where the last ended
};

/// A timed change of something, owned by shared pointers (the tween runner holds running ones).
///
/// Time and interpolation are split: Step(dt) moves the tween's clock, which maps the position
/// (delay, loop, loop type) to a fraction t in 0..1, eases it, and hands it to Apply. A tween with
/// a target never runs once its target is destroyed: it is killed silently, without callbacks.
/// Tweens play as soon as they are made and start (take their start values) after their delay.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;

    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Setup: chainable, meant for before the tween starts.
    Tween& SetEase(Ease ease);
    /// Seconds before the first loop starts.
    Tween& SetDelay(float seconds);
    /// Number of loops; -1 (any negative) is infinite, 0 is taken as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// True: runs on real (unscaled) time, so a time scale of 0 does not stop it.
    Tween& SetUnscaled(bool unscaled = true);
    /// The object the tween works on; the tween dies with it.
    Tween& SetTarget(Object* target);
    /// Multiplies the time the tween receives.
    Tween& SetTimeScale(float scale);
    Tween& OnStart(Callback cb);
    Tween& OnUpdate(Callback cb);
    /// After each finished loop.
    Tween& OnStepComplete(Callback cb);
    Tween& OnComplete(Callback cb);
    /// When the tween is killed in any way but the destruction of its target.
    Tween& OnKill(Callback cb);

    // Control.
    /// Stops the tween for good; with complete, it first jumps to its end (OnComplete runs).
    void Kill(bool complete = false);
    /// Jumps to the end (the end of the current loop for infinite loops), runs OnComplete, kills.
    void Complete();
    void Pause();
    void Play();

    // Time and interpolation.
    /// Advances the tween's clock by dt seconds (nothing while paused, killed or in a sequence
    /// that drives it).
    void Step(float dt);

    // State.
    bool IsPlaying() const { return mPlaying && !mKilled && !mCompleted; }
    /// False once killed or finished.
    bool IsActive() const { return !mKilled && !mCompleted; }
    bool isKilled() const { return mKilled; }
    bool unscaled() const { return mUnscaled; }
    float duration() const { return mDuration; }
    float delay() const { return mDelay; }
    int loops() const { return mLoops; }
    LoopType loopType() const { return mLoopType; }
    Ease ease() const { return mEase; }
    /// Delay plus all loops; infinity for infinite loops.
    float fullDuration() const;
    /// Seconds since the tween was made (delay included).
    float position() const { return mPosition; }
    /// Object the tween works on, nullptr when none or destroyed.
    Object* target() const { return mTarget.Get(); }
    /// True when it has a target and that target is gone.
    bool targetLost() const;
    /// The sequence that drives this tween, nullptr when it runs on its own.
    Sequence* sequence() const { return mSequence; }

protected:
    explicit Tween(float duration);
    /// Called once when the tween starts (after its delay): take start values here.
    virtual void OnBegin() {}
    /// Applies the eased fraction (0 at the start of a loop, 1 at its end; may overshoot) of
    /// loop number loop.
    virtual void Apply(float eased, int loop) = 0;
    /// True when something the tween works on is gone (its target, or a sequence's children).
    virtual bool LostSomething() const { return targetLost(); }
    /// Moves to a position and applies it; the core of Step.
    void SetPosition(float position);
    void SetDurationInternal(float duration) { mDuration = duration; }
    bool started() const { return mStarted; }
    /// Calls a callback guarded against the tween being killed inside it.
    void Fire(const Callback& cb);

private:
    friend class Sequence;
    friend class TweenManager;

    float mDuration = 0.0f;
    float mDelay = 0.0f;
    int mLoops = 1;
    LoopType mLoopType = LoopType::Restart;
    Ease mEase;
    float mTimeScale = 1.0f;
    bool mUnscaled = false;
    Ref<Object> mTarget;
    bool mHasTarget = false;

    float mPosition = 0.0f;
    int mCompletedLoops = 0;
    bool mPlaying = true;
    bool mStarted = false;
    bool mCompleted = false;
    bool mKilled = false;
    Sequence* mSequence = nullptr;

    Callback mOnStart, mOnUpdate, mOnStepComplete, mOnComplete, mOnKill;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace engine
