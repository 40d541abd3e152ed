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

#include <functional>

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

private:
    friend class GameObject;
    friend class Scene;
    GameObject* _owner = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false; // OnEnable ran and OnDisable has not
    bool _pendingStart = false;
};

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
