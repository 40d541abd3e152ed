#pragma once
// A loaded scene: owns its GameObjects (and through them their components) and runs their per-frame
// passes in creation order.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Component;
class Transform;

class Scene {
public:
    Scene(int buildIndex, std::string sceneName);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int buildIndex() const { return _buildIndex; }
    const std::string& name() const { return _name; }

    /// Creates an active object, optionally under parent (world position stays at the origin's local values).
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);

    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> RootObjects() const;
    size_t ObjectCount() const { return _objects.size(); }
    template <typename T>
    T* FindObjectOfType() const
    {
        for (Component* c : _components)
            if (auto* t = dynamic_cast<T*>(c); t && IsLive(*c))
                return t;
        return nullptr;
    }
    /// Calls fn for every live component that is active and enabled.
    void ForEachActiveComponent(const std::function<void(Component&)>& fn);

    // Frame passes, called by the Engine.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    /// Destroys what was marked for destruction this frame.
    void FlushDestroys();
    /// Destroys every object, in reverse creation order, calling OnDisable then OnDestroy.
    void DestroyAll();

    /// Moves a root object with its children and components into another scene.
    void MoveObjectTo(GameObject& object, Scene& target);

private:
    friend class GameObject;
    friend class Component;
    static bool IsLive(const Component& c);
    void Register(Component& c);
    void QueueStart(Component& c);
    void QueueDestroy(GameObject& object);
    void QueueDestroy(Component& c);
    static void TearDown(Component& c);
    void CollectSubtree(GameObject& object, std::vector<GameObject*>& out);

    int _buildIndex;
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _components;   // creation order, for the update passes
    std::vector<Component*> _pendingStart;
    std::vector<GameObject*> _destroyObjects;
    std::vector<Component*> _destroyComponents;
    bool _componentsDirty = false;
};

} // namespace engine
