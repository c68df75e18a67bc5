/*
 * Checks what the behaviour's own state can answer, then leaves the work to RuntimeAccess and
 * RoutineScheduler, which do the enabling, routines and delayed calls.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Internal.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled)
{
    if (mEnabled == enabled) return;
    // Stored before the runtime is told, so code run by EnableChanged already sees the new value.
    mEnabled = enabled;
    RuntimeAccess::EnableChanged(this);
}

bool Behaviour::isActiveAndEnabled() const
{
    return mEnabled && gameObject() && gameObject()->activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine r)
{
    // An object being destroyed is refused too, even if it still counts as active.
    if (!gameObject() || !gameObject()->activeInHierarchy() || RuntimeAccess::IsDying(gameObject())) {
        Debug::LogError("StartRoutine on an inactive object: the routine is dropped", this);
        return {};
    }
    return RoutineScheduler::Start(this, std::move(r));
}

void Behaviour::StopRoutine(RoutineHandle h)
{
    RoutineScheduler::Stop(h);
}

void Behaviour::StopAllRoutines()
{
    // With no routine running, the scheduler is not called at all.
    if (mRoutineCount > 0) RoutineScheduler::StopAll(this);
}

void Behaviour::Invoke(std::string_view method, float seconds)
{
    RuntimeAccess::AddInvoke(this, method, seconds, 0.0f, false);
}
void Behaviour::InvokeRepeating(std::string_view method, float seconds, float rate)
{
    RuntimeAccess::AddInvoke(this, method, seconds, rate, true);
}
void Behaviour::CancelInvoke()
{
    // The flag true asks for every method, with the name left empty; false limits the call to the
    // named one. HasInvoke below takes the same pair.
    RuntimeAccess::CancelInvokes(this, {}, true);
}
void Behaviour::CancelInvoke(std::string_view method)
{
    RuntimeAccess::CancelInvokes(this, method, false);
}
bool Behaviour::IsInvoking() const
{
    return RuntimeAccess::HasInvoke(this, {}, true);
}
bool Behaviour::IsInvoking(std::string_view method) const
{
    return RuntimeAccess::HasInvoke(this, method, false);
}

}  // namespace engine
