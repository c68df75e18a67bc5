/*
 * Records in a routine's promise what it is waiting for, where the scheduler reads it, and logs
 * exceptions that end a routine.
 */
#include "engine/core/Routine.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Internal.h"
#include "engine/core/Time.h"

namespace engine {

void RoutinePromise::unhandled_exception()
{
    error = std::current_exception();
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Debug::LogError("routine ended by an unknown exception");
    }
}

void RoutinePromise::BeginWait(RoutineWaitKind kind)
{
    waitKind = kind;
    // Both counters are noted for every kind of wait, so the scheduler can tell a wait begun in
    // this frame or step from an older one.
    waitFrame = Time::frameCount();
    waitFixedStep = Time::fixedStepCount();
}

void RoutinePromise::SimpleAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h)
{
    RoutinePromise& p = h.promise();
    p.BeginWait(kind);
    if (kind == RoutineWaitKind::Seconds) p.waitUntil = Time::timeAsDouble() + amount;
    else if (kind == RoutineWaitKind::SecondsRealtime) p.waitUntil = Time::realtimeSinceStartupAsDouble() + amount;
    else if (kind == RoutineWaitKind::Until || kind == RoutineWaitKind::While) p.waitPred = std::move(pred);
}

void RoutinePromise::OperationAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h)
{
    RoutinePromise& p = h.promise();
    p.BeginWait(RoutineWaitKind::Operation);
    p.waitOp = op;
}

bool RoutinePromise::ChildAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h)
{
    auto c = child.handle();
    // The awaited routine starts inside the co_await, like a fresh start.
    c.resume();
    // Finished without waiting: returning false lets the awaiting routine go on at once.
    if (c.done()) return false;
    RoutinePromise& p = h.promise();
    p.BeginWait(RoutineWaitKind::Child);
    p.child = &c.promise();
    // Linked only after the first run; with a parent already set, a child finishing at once would
    // resume the awaiting routine while it is still inside this call.
    c.promise().parent = h;
    return true;
}

}  // namespace engine
