#pragma once
// A node of the scene: name, tag, layer, active flags, a Transform and the components it owns.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string objectName);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    Scene& scene() const { return *_scene; }

    bool activeSelf() const { return _activeSelf; }
    /// Active itself and every ancestor active, and not destroyed.
    bool activeInHierarchy() const { return _activeInHierarchy && IsAlive(); }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        static_cast<Component&>(ref)._phases = detail::PhasesOf<T>();
        Attach(std::move(component));
        return ref;
    }
    template <typename T>
    T* GetComponent() const
    {
        for (const auto& c : _components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    out.push_back(t);
        return out;
    }
    /// Depth first, this object first; includeInactive also searches inactive children.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !_activeInHierarchy)
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (Transform* child : _transform.children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        if (!includeInactive && !_activeInHierarchy)
            return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (Transform* child : _transform.children())
            child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    template <typename T>
    T* GetComponentInParent() const
    {
        for (const Transform* t = &_transform; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>())
                return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    /// The components whose type handles contacts (enabled or not), in the order they were added: what the
    /// physics world delivers to, so that it never visits the rest.
    const std::vector<Component*>& contactHandlers() const { return _contactHandlers; }

    /// Destroys this object, its children and their components at the end of the frame.
    void Destroy();
    /// Keeps this (root) object alive across scene loads by moving it to the persistent scene.
    void DontDestroyOnLoad();

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    void Attach(std::unique_ptr<Component> component);
    void RefreshActive();
    void OnParentChanged();
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);

    Scene* _scene;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<Component*> _contactHandlers;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyQueued = false;
};

} // namespace engine
