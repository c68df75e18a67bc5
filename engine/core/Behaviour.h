#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

/// A component with life-cycle hooks, routines and delayed method calls.
///
/// Awake runs once when the object is first active (at creation, or at activation when made
/// inactive); OnEnable/OnDisable whenever the behaviour becomes active-and-enabled or stops
/// being so; Start once before its first Update/LateUpdate/FixedUpdate (from the next phase on).
/// Update, LateUpdate and FixedUpdate are opt-in: declare
/// `static constexpr uint32_t kHooks = Hook::Update | Hook::LateUpdate;` in the class.
/// The other hooks are plain virtual calls. OnDestroy runs only for behaviours that woke.
class Behaviour : public Component {
public:
    static constexpr uint32_t kHooks = Hook::None;

    Behaviour() { mIsBehaviour = true; }
    ~Behaviour() override = default;

    bool enabled() const { return mEnabled; }
    /// Enabling an active behaviour runs OnEnable (and queues Start); disabling runs OnDisable.
    /// Routines keep running while disabled.
    void SetEnabled(bool enabled);
    /// Enabled and the object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Routines: they stop when this behaviour is destroyed or its object deactivated.
    /// Runs r at once up to its first wait; an empty handle when the object is inactive (the
    /// routine is dropped with an error line) or r finished without waiting.
    RoutineHandle StartRoutine(Routine r);
    /// Stops one routine of this behaviour; unknown handles are ignored.
    void StopRoutine(RoutineHandle h);
    void StopAllRoutines();
    /// Number of routines running on this behaviour.
    int routineCount() const { return mRoutineCount; }

    // Delayed calls of this behaviour's own registered methods (game time).
    /// Calls the registered method `method` after seconds of game time.
    void Invoke(std::string_view method, float seconds);
    /// The same, then again every rate seconds.
    void InvokeRepeating(std::string_view method, float seconds, float rate);
    /// Cancels every pending delayed call of this behaviour.
    void CancelInvoke();
    /// Cancels the pending delayed calls of one method.
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    // Hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}

    bool awoken() const { return mAwoken; }
    bool started() const { return mStarted; }

private:
    friend class Runtime;
    friend class RuntimeAccess;
    friend class GameObject;
    bool mEnabled = true;
    bool mAwoken = false;
    bool mStarted = false;
    bool mStartQueued = false;
    bool mActiveEnabled = false;  // OnEnable delivered and not yet OnDisable
    int mRoutineCount = 0;
    int32_t mListIndex[3] = {-1, -1, -1};  // positions in the Update/LateUpdate/FixedUpdate lists
};

}  // namespace engine
