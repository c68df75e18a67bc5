#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/Routine.h"

namespace engine {

class Behaviour;

/// Runs the started routines in the frame's routine passes. Internal to the engine: game code
/// uses Behaviour::StartRoutine / StopRoutine.
class RoutineScheduler {
public:
    enum class Pass { Frame, EndOfFrame, Fixed };

    /// Takes the routine, runs it to its first wait; empty handle when it already finished.
    static RoutineHandle Start(Behaviour* host, Routine r);
    static void Stop(RoutineHandle h);
    /// Stops every routine of a host.
    static void StopAll(const Behaviour* host);
    /// Resumes the routines whose wait is over for this pass.
    static void Run(Pass pass);
    /// Stops everything (Runtime::Reset).
    static void Clear();
    static size_t count();
    /// True while `h` is known and not finished.
    static bool IsRunning(RoutineHandle h);
};

}  // namespace engine
