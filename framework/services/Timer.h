#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>
#include <optional>

/// One registration of the timer service: a one-shot or looped wait in game or real time, with
/// an optional per-frame progress callback and an optional owner whose destruction ends it.
class Timer {
public:
    using OnComplete = std::function<void()>;
    using OnUpdate = std::function<void(float)>;

    /// The cycle starts now: start and last-update time are the timer's world time.
    Timer(float duration, OnComplete onComplete, OnUpdate onUpdate = {}, bool isLooped = false, bool usesRealTime = false,
          engine::Component* autoDestroyOwner = nullptr);

    const float duration;
    bool isLooped;
    const bool usesRealTime;

    bool isCompleted() const { return mIsCompleted; }
    bool isCancelled() const { return _timeElapsedBeforeCancel.has_value(); }
    bool isPaused() const { return _timeElapsedBeforePause.has_value(); }
    /// Completed, cancelled, or its owner was destroyed.
    bool isDone() const;
    /// An owner was given and no longer exists.
    bool isOwnerDestroyed() const;

    /// Ends the timer unless it is done; remembers the elapsed time and clears a pause.
    void Cancel();
    /// Freezes progress unless paused or done.
    void Pause();
    /// Continues from where the pause stood.
    void Resume();

    /// Seconds elapsed in the current cycle (duration once the fire time is reached).
    float GetTimeElapsed() const;
    float GetTimeRemaining() const { return duration - GetTimeElapsed(); }
    float GetRatioComplete() const { return GetTimeElapsed() / duration; }
    float GetRatioRemaining() const { return (duration - GetTimeElapsed()) / duration; }

    /// One pass of the service: pause bookkeeping, progress callback, firing.
    void Update();

    /// The clock this timer runs on: real time since start-up or the frame's game time.
    float GetWorldTime() const;

private:
    float GetFireTime() const { return _startTime + duration; }

    bool mIsCompleted = false;
    OnComplete _onComplete;
    OnUpdate _onUpdate;
    float _startTime = 0;
    float _lastUpdateTime = 0;
    std::optional<float> _timeElapsedBeforeCancel;
    std::optional<float> _timeElapsedBeforePause;
    engine::Ref<engine::Component> _autoDestroyOwner;
    bool _hasAutoDestroyOwner = false;
};
