/*
 * Drives one wait from stored time stamps: progress is the current clock minus the start time, not
 * a summed counter. The owner calls Update repeatedly; each call handles a pause or reports
 * progress and then checks the fire time. Cancel and Pause store the elapsed time in optionals,
 * whose presence is itself the cancelled or paused state.
 */
#include "framework/services/Timer.h"

#include "engine/core/Time.h"

Timer::Timer(float duration_, OnComplete onComplete, OnUpdate onUpdate, bool isLooped_, bool usesRealTime_,
             engine::Component* autoDestroyOwner)
    : duration(duration_),
      isLooped(isLooped_),
      usesRealTime(usesRealTime_),
      _onComplete(std::move(onComplete)),
      _onUpdate(std::move(onUpdate)),
      _autoDestroyOwner(autoDestroyOwner),
      _hasAutoDestroyOwner(autoDestroyOwner != nullptr)
{
    _startTime = GetWorldTime();
    _lastUpdateTime = _startTime;
}

float Timer::GetWorldTime() const
{
    return usesRealTime ? static_cast<float>(engine::Time::realtimeSinceStartup())
                        : static_cast<float>(engine::Time::time());
}

bool Timer::isOwnerDestroyed() const
{
    // The flag tells a timer that never had an owner from one whose owner is gone.
    return _hasAutoDestroyOwner && _autoDestroyOwner.Get() == nullptr;
}

bool Timer::isDone() const
{
    return mIsCompleted || isCancelled() || isOwnerDestroyed();
}

void Timer::Cancel()
{
    if (isDone()) {
        return;
    }
    // Read before the pause value is cleared, because a paused timer takes its elapsed time from
    // there.
    _timeElapsedBeforeCancel = GetTimeElapsed();
    _timeElapsedBeforePause.reset();
}

void Timer::Pause()
{
    if (isPaused() || isDone()) {
        return;
    }
    _timeElapsedBeforePause = GetTimeElapsed();
}

void Timer::Resume()
{
    if (!isPaused() || isDone()) {
        return;
    }
    _timeElapsedBeforePause.reset();
}

float Timer::GetTimeElapsed() const
{
    if (mIsCompleted || GetWorldTime() >= GetFireTime()) {
        return duration;
    }
    if (_timeElapsedBeforeCancel) {
        return *_timeElapsedBeforeCancel;
    }
    if (_timeElapsedBeforePause) {
        return *_timeElapsedBeforePause;
    }
    return GetWorldTime() - _startTime;
}

void Timer::Update()
{
    if (isDone()) {
        return;
    }
    const float now = GetWorldTime();
    // With start 10, last pass 12 and now 13, the start becomes 11, so 2 seconds remain elapsed.
    if (isPaused()) {
        // Shifting the start keeps the elapsed time where the pause left it.
        _startTime += now - _lastUpdateTime;
        _lastUpdateTime = now;
        return;
    }
    _lastUpdateTime = now;
    if (_onUpdate) {
        _onUpdate(GetTimeElapsed());
    }
    if (now >= GetFireTime()) {
        // Runs before the timer counts as completed, so a looped timer can stop itself by calling
        // Cancel here.
        if (_onComplete) {
            _onComplete();
        }
        if (isLooped) {
            // The next cycle counts from this pass: a 1-second loop started at 0 and fired at 1.2
            // is next due at 2.2.
            _startTime = now;
        } else {
            mIsCompleted = true;
        }
    }
}
