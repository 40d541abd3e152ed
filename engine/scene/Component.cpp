/*
 * Carries out a component's requests to be enabled, run routines or be destroyed, mostly by
 * passing them on. Enabling goes to the owning object, routines to the current scheduler, and
 * destruction to the scene's queue. Invoke is a routine as well, so it follows the rules of
 * StartRoutine.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return _owner->transform(); }

bool Component::isActiveAndEnabled() const { return IsAlive() && _enabled && _owner && _owner->activeInHierarchy(); }

void Component::SetEnabled(bool value)
{
    if (_enabled == value || !IsAlive())
        return;
    _enabled = value;
    // On an inactive object only the flag changes.
    if (!_owner || !_owner->activeInHierarchy())
        return;
    if (value)
        _owner->ActivateComponent(*this);
    else
        _owner->DeactivateComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    if (!isActiveAndEnabled())
        return {}; // as in the engine this design comes from: inactive objects cannot start routines
    // Passing this as the owner is what lets StopAllRoutines find the routine again.
    return RoutineScheduler::Current().Start(std::move(routine), LifetimeToken(), this);
}

void Component::StopRoutine(RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllRoutines() { RoutineScheduler::Current().StopAll(this); }

namespace {
// The parameters are taken by value because the coroutine keeps them across its wait; a reference
// could outlive the caller's object.
Routine DelayedCall(std::function<void()> fn, float delay, bool realTime)
{
    if (realTime)
        co_await WaitForSecondsRealtime{delay};
    else
        co_await WaitForSeconds{delay};
    fn();
}
} // namespace

RoutineHandle Component::Invoke(std::function<void()> fn, float delay, bool realTime)
{
    return StartRoutine(DelayedCall(std::move(fn), delay, realTime));
}

void Component::DestroyGameObject()
{
    if (_owner)
        _owner->Destroy();
}

void Component::Destroy()
{
    if (IsAlive() && _owner)
        _owner->scene().QueueDestroy(*this);
}

} // namespace engine
