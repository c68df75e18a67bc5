#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/AsyncOperation.h"

namespace engine {

class Routine;

/// Identifies a started routine; empty when nothing was started.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

/// What a suspended routine waits for (filled by the awaitables, read by the scheduler).
enum class RoutineWaitKind : uint8_t {
    None,
    NextFrame,
    Seconds,
    SecondsRealtime,
    EndOfFrame,
    FixedStep,
    Until,
    While,
    Operation,
    Child
};

struct RoutinePromise;

/// A C++20 coroutine run by the frame loop. Write `Routine Foo() { co_await NextFrame{}; ... }`
/// and start it with Behaviour::StartRoutine(Foo()). It runs at once up to its first wait.
/// Awaitables: NextFrame, Seconds (game time), SecondsRealtime, EndOfFrame, FixedStep, Until,
/// While, any std::shared_ptr<AsyncOperation-derived>, and another Routine (runs it to the end
/// first; it starts inside the co_await).
/// Write routines as member or free functions taking their inputs by value, never as
/// capturing lambdas (the captures die with the lambda object, not with the routine).
class Routine {
public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<RoutinePromise>;

    Routine() = default;
    explicit Routine(Handle h) : mHandle(h) {}
    Routine(Routine&& o) noexcept : mHandle(std::exchange(o.mHandle, {})) {}
    Routine& operator=(Routine&& o) noexcept
    {
        if (this != &o) {
            Reset();
            mHandle = std::exchange(o.mHandle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(mHandle); }
    bool done() const { return !mHandle || mHandle.done(); }
    Handle handle() const { return mHandle; }
    /// Gives up ownership of the coroutine frame.
    Handle Release() { return std::exchange(mHandle, {}); }
    /// Destroys the frame (the routine stops where it stands).
    void Reset()
    {
        if (mHandle) std::exchange(mHandle, {}).destroy();
    }

private:
    Handle mHandle;
};

// ---- awaitables ----
/// Resume in the next frame, after Update.
struct NextFrame {};
/// Resume after t seconds of game time (scaled; frozen at time scale 0), after Update.
struct Seconds {
    double seconds = 0.0;
};
/// Resume after t seconds of real time, after Update.
struct SecondsRealtime {
    double seconds = 0.0;
};
/// Resume at the end of the frame, after rendering.
struct EndOfFrame {};
/// Resume after the next fixed step's FixedUpdate.
struct FixedStep {};
/// Resume once pred() is true (checked at once and then each frame after Update).
struct Until {
    std::function<bool()> pred;
};
/// Resume once pred() is false.
struct While {
    std::function<bool()> pred;
};

/// Coroutine state of a Routine.
struct RoutinePromise {
    RoutineWaitKind waitKind = RoutineWaitKind::None;
    uint64_t waitFrame = 0;      // frame count when the wait began
    uint64_t waitFixedStep = 0;  // fixed step count when the wait began
    double waitUntil = 0.0;      // game or real time deadline
    std::function<bool()> waitPred;
    std::shared_ptr<AsyncOperation> waitOp;
    RoutinePromise* child = nullptr;               // routine being awaited
    std::coroutine_handle<RoutinePromise> parent;  // routine awaiting this one
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept
        {
            auto parent = h.promise().parent;
            if (parent) {
                parent.promise().child = nullptr;
                parent.promise().waitKind = RoutineWaitKind::None;
                return parent;
            }
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    /// Sets a wait on this routine (used by the awaitables).
    void BeginWait(RoutineWaitKind kind);

    struct SimpleAwaiter {
        RoutineWaitKind kind;
        double amount = 0.0;
        std::function<bool()> pred;
        bool ready = false;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<RoutinePromise> h);
        void await_resume() const noexcept {}
    };
    struct OperationAwaiter {
        std::shared_ptr<AsyncOperation> op;
        bool await_ready() const noexcept { return !op || op->isDone(); }
        void await_suspend(std::coroutine_handle<RoutinePromise> h);
        void await_resume() const noexcept {}
    };
    struct ChildAwaiter {
        Routine child;
        bool await_ready() const noexcept { return child.done(); }
        bool await_suspend(std::coroutine_handle<RoutinePromise> h);
        void await_resume() const noexcept {}
    };

    SimpleAwaiter await_transform(NextFrame) { return {RoutineWaitKind::NextFrame, 0.0, {}, false}; }
    SimpleAwaiter await_transform(EndOfFrame) { return {RoutineWaitKind::EndOfFrame, 0.0, {}, false}; }
    SimpleAwaiter await_transform(FixedStep) { return {RoutineWaitKind::FixedStep, 0.0, {}, false}; }
    SimpleAwaiter await_transform(Seconds s) { return {RoutineWaitKind::Seconds, s.seconds, {}, false}; }
    SimpleAwaiter await_transform(SecondsRealtime s) { return {RoutineWaitKind::SecondsRealtime, s.seconds, {}, false}; }
    SimpleAwaiter await_transform(Until u)
    {
        bool ready = !u.pred || u.pred();
        return {RoutineWaitKind::Until, 0.0, std::move(u.pred), ready};
    }
    SimpleAwaiter await_transform(While w)
    {
        bool ready = !w.pred || !w.pred();
        return {RoutineWaitKind::While, 0.0, std::move(w.pred), ready};
    }
    template <class T>
    requires std::is_base_of_v<AsyncOperation, T> OperationAwaiter await_transform(std::shared_ptr<T> op)
    {
        return {std::static_pointer_cast<AsyncOperation>(std::move(op))};
    }
    ChildAwaiter await_transform(Routine&& r) { return {std::move(r)}; }
};

}  // namespace engine
