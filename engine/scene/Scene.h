#pragma once
// A loaded scene: owns its GameObjects (and through them their components) and runs their per-frame
// passes in creation order. Each pass walks a list of its own: the components that are enabled, on an active
// object, and whose type overrides that pass's hook, so a frame never visits a component that would not act
// (an inactive pool, a body with only physics and drawing on it).

#include <cstddef>
#include <cstdint>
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

    /// Components in this scene's Update and LateUpdate lists (enabled and active ones whose type has the hook).
    size_t UpdateListSize() const { return Live(_updaters); }
    size_t LateUpdateListSize() const { return Live(_lateUpdaters); }

private:
    friend class GameObject;
    friend class Component;

    /// One pass's components, sorted by creation order. One that leaves while its pass runs leaves a hole
    /// (null) that is closed when the pass ends; one that joins behind the running entry waits for next frame,
    /// one that joins ahead of it is visited in this pass, as walking every component would have done.
    struct PhaseList {
        struct Entry {
            uint64_t order;
            Component* component;
        };
        std::vector<Entry> entries;
        size_t cursor = SIZE_MAX; // the entry being visited while the pass runs
        bool holes = false;
    };
    static size_t Live(const PhaseList& list);
    static void Insert(PhaseList& list, Component& c);
    static bool Remove(PhaseList& list, Component& c);
    template <typename F>
    static void RunPass(PhaseList& list, F&& visit);
    /// Called when a component's OnEnable is about to run, and when its OnDisable is.
    void Enlist(Component& c);
    void Delist(Component& c);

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
    std::vector<Component*> _components; // creation order
    PhaseList _updaters, _lateUpdaters;
    std::vector<Component*> _pendingStart;
    std::vector<GameObject*> _destroyObjects;
    std::vector<Component*> _destroyComponents;
    bool _componentsDirty = false;
};

} // namespace engine
