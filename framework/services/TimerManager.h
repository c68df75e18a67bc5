#pragma once

#include "framework/services/SingleMonoManager.h"
#include "framework/services/Timer.h"

#include <memory>
#include <vector>

/// The timer service: advances every running timer once per frame (its Update). A timer joins at
/// the first pass after its registration, so it never fires in the frame it was registered in
/// by code that runs after the pass. Also turns application pause and resume into events.
class TimerManager : public SingleMonoManager<TimerManager> {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;

    /// Creates a timer whose cycle starts now and queues it to join at the next pass.
    std::shared_ptr<Timer> Register(float duration, Timer::OnComplete onComplete, Timer::OnUpdate onUpdate = {},
                                    bool isLooped = false, bool useRealTime = false,
                                    engine::Component* autoDestroyOwner = nullptr);
    /// Queues an existing timer to join at the next pass.
    void RegisterTimer(std::shared_ptr<Timer> timer);
    /// Cancels and removes a held timer (running or waiting); others are ignored.
    void CancelTimer(const std::shared_ptr<Timer>& timer);
    /// Pauses a running timer; others are ignored.
    void PuaseTimer(const std::shared_ptr<Timer>& timer);
    /// Resumes a running timer; others are ignored.
    void ResumeTimer(const std::shared_ptr<Timer>& timer);
    void PauseAllTimers();
    void ResumeAllTimers();
    /// Cancels every running timer and forgets the waiting ones.
    void CancelAllTimers();

    /// Timers in the running list.
    int RunningCount() const { return static_cast<int>(_timers.size()); }
    /// Timers waiting to join.
    int WaitingCount() const { return static_cast<int>(_timersToAdd.size()); }

    void Init() override;
    using SingleMonoManager<TimerManager>::Init;
    void Uninit() override;

    /// One pass: join the waiting timers, update a snapshot of the running ones, drop done ones.
    void Update() override;
    /// Raises EVENT_APPLICATION_PAUSE or EVENT_APPLICATION_RESUME.
    void OnApplicationPause(bool paused) override;

private:
    bool Holds(const std::vector<std::shared_ptr<Timer>>& list, const std::shared_ptr<Timer>& t) const;

    std::vector<std::shared_ptr<Timer>> _timers;
    std::vector<std::shared_ptr<Timer>> _timersToAdd;
    std::vector<std::shared_ptr<Timer>> TempList;
};
