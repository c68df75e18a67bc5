/*
 * Keeps two lists of shared timers: those waiting to join and those running. Registration fills
 * the waiting list, and Update moves it into the running list, advances a copy of that list and
 * then drops the timers that are done. Cancelling works on both lists, pausing and resuming on the
 * running one. Application pause takes a separate path and goes out as an event without touching
 * the timers.
 */
#include "framework/services/TimerManager.h"

#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"

#include <algorithm>

std::shared_ptr<Timer> TimerManager::Register(float duration, Timer::OnComplete onComplete, Timer::OnUpdate onUpdate,
                                              bool isLooped, bool useRealTime, engine::Component* autoDestroyOwner)
{
    auto timer = std::make_shared<Timer>(duration, std::move(onComplete), std::move(onUpdate), isLooped, useRealTime,
                                         autoDestroyOwner);
    // The clock already runs from construction, so time spent in this queue counts towards the
    // duration.
    _timersToAdd.push_back(timer);
    return timer;
}

void TimerManager::RegisterTimer(std::shared_ptr<Timer> timer)
{
    if (timer) {
        _timersToAdd.push_back(std::move(timer));
    }
}

bool TimerManager::Holds(const std::vector<std::shared_ptr<Timer>>& list, const std::shared_ptr<Timer>& t) const
{
    return t && std::find(list.begin(), list.end(), t) != list.end();
}

void TimerManager::CancelTimer(const std::shared_ptr<Timer>& timer)
{
    if (!timer) {
        return;
    }
    auto running = std::find(_timers.begin(), _timers.end(), timer);
    if (running != _timers.end()) {
        // Cancelling as well as erasing matters during a pass: the snapshot still holds the timer,
        // and its Update returns early because it is done.
        timer->Cancel();
        _timers.erase(running);
        return;
    }
    auto waiting = std::find(_timersToAdd.begin(), _timersToAdd.end(), timer);
    if (waiting != _timersToAdd.end()) {
        timer->Cancel();
        _timersToAdd.erase(waiting);
    }
}

void TimerManager::PuaseTimer(const std::shared_ptr<Timer>& timer)
{
    if (Holds(_timers, timer)) {
        timer->Pause();
    }
}

void TimerManager::ResumeTimer(const std::shared_ptr<Timer>& timer)
{
    if (Holds(_timers, timer)) {
        timer->Resume();
    }
}

void TimerManager::PauseAllTimers()
{
    for (auto& t : _timers) {
        t->Pause();
    }
}

void TimerManager::ResumeAllTimers()
{
    for (auto& t : _timers) {
        t->Resume();
    }
}

void TimerManager::CancelAllTimers()
{
    for (auto& t : _timers) {
        t->Cancel();
    }
    _timers.clear();
    _timersToAdd.clear();
}

void TimerManager::Init() {}

void TimerManager::Uninit()
{
    CancelAllTimers();
}

void TimerManager::Update()
{
    if (!_timersToAdd.empty()) {
        // Joining happens before the snapshot, so timers registered since the last pass are
        // updated in this one, while those registered by a callback wait for the next.
        _timers.insert(_timers.end(), _timersToAdd.begin(), _timersToAdd.end());
        _timersToAdd.clear();
    }
    // A snapshot: callbacks may register, cancel or clear timers while the pass runs.
    TempList.assign(_timers.begin(), _timers.end());
    for (auto& t : TempList) {
        t->Update();
    }
    // Releases the extra references, so a finished timer and whatever its callbacks captured can
    // be freed once the running list drops it too.
    TempList.clear();
    std::erase_if(_timers, [](const std::shared_ptr<Timer>& t) { return t->isDone(); });
}

void TimerManager::OnApplicationPause(bool paused)
{
    EventManger::Instance().Trigger(paused ? EventName::EVENT_APPLICATION_PAUSE : EventName::EVENT_APPLICATION_RESUME);
}
