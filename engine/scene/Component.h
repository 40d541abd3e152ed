#pragma once
// Behaviour attached to a GameObject. The engine calls the virtual hooks below; the order within a frame is
// described in docs/ARCHITECTURE.md:
//   Awake      once, when the component is added to an active object (or when its object first activates)
//   OnEnable   each time it becomes enabled and active in the hierarchy
//   Start      once, at the start of the first frame after it was enabled
//   Update     every frame while enabled and active
//   LateUpdate every frame after routines, before animation clocks and tweens advance
//   OnDisable  each time it stops being enabled and active (and before OnDestroy)
//   OnDestroy  once, at the end of the frame in which it or its object was destroyed

#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *_owner; }
    Transform& transform() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    /// Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    /// Physics contacts, delivered after the world step to every component of both objects.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}

    /// Application notifications, sent to every active component.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    /// Starts a routine owned by this component. It runs at once up to its first wait, and stops when the
    /// component is destroyed or its object deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    /// Calls fn after delay scaled seconds (or real seconds); cancel with StopRoutine on the handle.
    RoutineHandle Invoke(std::function<void()> fn, float delay, bool realTime = false);

    /// Destroys this component at the end of the frame.
    void Destroy();
    /// Destroys the object this component is on (and so the component) at the end of the frame.
    void DestroyGameObject();

    /// What a component's type overrides, found when it is added (AddComponent): the scene's update lists and
    /// the object's contact list hold only the components that act in that phase.
    enum Phase : uint8_t { kUpdates = 1, kLateUpdates = 2, kHandlesContacts = 4 };
    uint8_t phases() const { return _phases; }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* _owner = nullptr;
    uint64_t _order = 0; // creation order, across scenes; the update lists are sorted by it
    uint8_t _phases = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false; // OnEnable ran and OnDisable has not
    bool _pendingStart = false;
};

namespace detail {

template <typename Signature>
using ComponentHook = Signature Component::*;

// Whether T overrides a hook of Component, read from the type of &T::hook: a hook T does not declare (nor any
// base between) still names Component's. A hook T hides (protected or private) cannot be looked at from here;
// it counts as overridden, which costs a visit, never a missed call.
#define THRONG_OVERRIDES(T, hook, Signature)                                                                           \
    [] {                                                                                                               \
        if constexpr (requires { &T::hook; })                                                                          \
            return !std::is_same_v<decltype(&T::hook), ComponentHook<Signature>>;                                      \
        else                                                                                                           \
            return true;                                                                                               \
    }()

template <typename T>
constexpr uint8_t PhasesOf()
{
    uint8_t phases = 0;
    if (THRONG_OVERRIDES(T, Update, void()))
        phases |= Component::kUpdates;
    if (THRONG_OVERRIDES(T, LateUpdate, void()))
        phases |= Component::kLateUpdates;
    if (THRONG_OVERRIDES(T, OnTriggerEnter2D, void(Collider2D&)) ||
        THRONG_OVERRIDES(T, OnTriggerStay2D, void(Collider2D&)) ||
        THRONG_OVERRIDES(T, OnTriggerExit2D, void(Collider2D&)) ||
        THRONG_OVERRIDES(T, OnCollisionEnter2D, void(const Collision2D&)) ||
        THRONG_OVERRIDES(T, OnCollisionStay2D, void(const Collision2D&)) ||
        THRONG_OVERRIDES(T, OnCollisionExit2D, void(const Collision2D&)))
        phases |= Component::kHandlesContacts;
    return phases;
}
#undef THRONG_OVERRIDES

} // namespace detail

/// A component that registers itself as T::Instance when it awakes, clears it when destroyed, and
/// destroys itself (its whole object) when another copy already exists.
template <typename T>
class Singleton : public Component {
public:
    static T* Instance() { return _instance.Get(); }
    static bool HasInstance() { return Instance() != nullptr; }

protected:
    /// Returns false when this copy is a duplicate and is being destroyed; derived Awake should stop then.
    bool RegisterInstance();
    void UnregisterInstance()
    {
        if (_instance.Get() == static_cast<T*>(this))
            _instance.Reset();
    }
    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }

private:
    static inline Ref<T> _instance;
};

} // namespace engine

template <typename T>
bool engine::Singleton<T>::RegisterInstance()
{
    T* self = static_cast<T*>(this);
    if (_instance && _instance.Get() != self) {
        this->DestroyGameObject(); // a second copy: the first one stays
        return false;
    }
    _instance = Ref<T>(self);
    return true;
}
