/*
 * Lets code that is not a scene component run routines, by passing them to the GlobalCoroutine
 * instance. Each call looks the host up afresh, and the delay and request helpers are routines
 * started through StartCoroutine.
 */
#include "framework/services/CoroutineUtil.h"

#include "framework/services/GlobalCoroutine.h"

bool CoroutineUtil::IsValid()
{
    return GlobalCoroutine::Instance() != nullptr;
}

engine::RoutineHandle CoroutineUtil::StartCoroutine(engine::Routine routine)
{
    GlobalCoroutine* host = GlobalCoroutine::Instance();
    if (!host) {
        return {};
    }
    return host->StartRoutine(std::move(routine));
}

void CoroutineUtil::StopCoroutine(engine::RoutineHandle handle)
{
    if (GlobalCoroutine* host = GlobalCoroutine::Instance()) {
        host->StopRoutine(handle);
    }
}

void CoroutineUtil::StopAllCoroutines()
{
    if (GlobalCoroutine* host = GlobalCoroutine::Instance()) {
        host->StopAllRoutines();
    }
}

void CoroutineUtil::StartDelayExec(float seconds, Action action)
{
    // A delay of 0 runs the action before this call returns and needs no host, whereas 0.5 needs
    // one.
    if (seconds <= 0.0f) {
        if (action) {
            action();
        }
        return;
    }
    // The handle is dropped, so a caller cannot cancel a single delay; StopAllCoroutines ends it
    // along with all the others.
    StartCoroutine(DelayExec(seconds, std::move(action)));
}

engine::Routine CoroutineUtil::DelayExec(float seconds, Action action)
{
    co_await engine::Seconds{seconds};
    if (action) {
        action();
    }
}

engine::RoutineHandle CoroutineUtil::StartWWW(std::shared_ptr<engine::AsyncOperation> request, NotifyWWWDone callback)
{
    return StartCoroutine(WaitWWW(std::move(request), std::move(callback)));
}

engine::Routine CoroutineUtil::WaitWWW(std::shared_ptr<engine::AsyncOperation> request, NotifyWWWDone callback)
{
    if (request) {
        co_await request;
    } else {
        // Waiting a frame keeps the callback from running inside StartWWW; it then receives the
        // empty request.
        co_await engine::NextFrame{};
    }
    if (callback) {
        callback(request);
    }
}
