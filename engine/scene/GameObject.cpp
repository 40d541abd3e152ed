/*
 * Turns changes of active state into component callbacks. Attach, SetActive and a change of parent
 * all lead to ActivateComponent or DeactivateComponent, which keep the scene's lists in step with
 * OnEnable and OnDisable. Flags on each component record what has run, so Awake runs once and
 * OnEnable and OnDisable alternate.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), _scene(&scene), _transform(*this)
{
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component)
{
    Component& c = *component;
    c._owner = this;
    _components.push_back(std::move(component));
    if (c._phases & Component::kHandlesContacts)
        _contactHandlers.push_back(&c);
    _scene->Register(c);
    if (activeInHierarchy())
        ActivateComponent(c);
}

void GameObject::ActivateComponent(Component& c)
{
    if (!c.IsAlive())
        return;
    // Awake runs even for a disabled component; OnEnable and the queued start also need the
    // enabled flag.
    if (!c._awoken) {
        c._awoken = true;
        c.Awake();
        if (!c.IsAlive() || !activeInHierarchy())
            return; // Awake destroyed or deactivated it
    }
    if (c._enabled && !c._enabledCalled) {
        // Set before the calls below, so a handler that activates the component again does not
        // enter this block twice.
        c._enabledCalled = true;
        _scene->Enlist(c);
        c.OnEnable();
        if (!c._started && !c._pendingStart)
            _scene->QueueStart(c);
    }
}

void GameObject::DeactivateComponent(Component& c)
{
    if (c._enabledCalled) {
        c._enabledCalled = false;
        _scene->Delist(c);
        c.OnDisable();
    }
}

void GameObject::SetActive(bool value)
{
    if (_activeSelf == value)
        return;
    _activeSelf = value;
    RefreshActive();
}

void GameObject::RefreshActive()
{
    const Transform* parent = _transform.parent();
    bool now = _activeSelf && (!parent || parent->gameObject()._activeInHierarchy);
    if (now == _activeInHierarchy)
        return;
    // Stored before any handler or child runs: children read this cached flag from their parent
    // instead of walking up the chain.
    _activeInHierarchy = now;
    // Indexes, not iterators: a handler may add components.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        if (now) {
            ActivateComponent(c);
        } else {
            DeactivateComponent(c);
            // Outside DeactivateComponent, so a disabled component's routines stop too when the
            // object goes inactive.
            c.StopAllRoutines();
        }
        if (_activeInHierarchy != now)
            return; // a handler flipped us again; that call has done the rest
    }
    for (size_t i = 0; i < _transform.children().size(); ++i)
        _transform.children()[i]->gameObject().RefreshActive();
}

void GameObject::OnParentChanged() { RefreshActive(); }

void GameObject::Destroy()
{
    if (_destroyQueued)
        return;
    _scene->QueueDestroy(*this);
}

} // namespace engine

#include "engine/scene/SceneManager.h"

void engine::GameObject::DontDestroyOnLoad() { SceneManager::Current().MoveToPersistent(*this); }
