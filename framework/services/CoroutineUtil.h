#pragma once

#include "engine/core/AsyncOperation.h"
#include "engine/core/Routine.h"

#include <functional>
#include <memory>

/// Routines and delayed actions on the scene-surviving host GlobalCoroutine. Without a host
/// nothing is started (and a positive delay's action is lost).
class CoroutineUtil {
public:
    using Action = std::function<void()>;
    /// Called with the finished request.
    using NotifyWWWDone = std::function<void(const std::shared_ptr<engine::AsyncOperation>&)>;

    /// Whether a host exists.
    static bool IsValid();
    /// Starts the routine on the host; an empty handle without a host.
    static engine::RoutineHandle StartCoroutine(engine::Routine routine);
    /// Stops one routine of the host.
    static void StopCoroutine(engine::RoutineHandle handle);
    /// Stops every routine of the host.
    static void StopAllCoroutines();

    /// Runs the action after `seconds` of game time; at once, inside the call, for 0 or less.
    static void StartDelayExec(float seconds, Action action);
    /// The routine behind StartDelayExec.
    static engine::Routine DelayExec(float seconds, Action action);

    /// Waits until the request (any asynchronous operation: a web request) has finished, then
    /// calls back with it. An empty request is answered in the next frame.
    static engine::RoutineHandle StartWWW(std::shared_ptr<engine::AsyncOperation> request, NotifyWWWDone callback);

private:
    static engine::Routine WaitWWW(std::shared_ptr<engine::AsyncOperation> request, NotifyWWWDone callback);
};
