#pragma once
// A pool of inactive copies of one template. GetNext() hands out the first inactive copy after the one it
// handed out last, so copies are reused round-robin; a copy goes back to the pool by being deactivated.

#include <functional>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class Scene;

class ObjectPool {
public:
    /// Builds one copy of the template in the scene (and under whatever parent it likes).
    using Factory = std::function<GameObject&(Scene&)>;
    static constexpr int kGrowBy = 24;

    /// Makes initialSize inactive copies at once. The pool keeps the scene: it must live no longer than it
    /// (a pool is normally a member of a component of that scene).
    ObjectPool(Scene& scene, Factory factory, int initialSize, bool canGrow = true);

    /// Activates and returns the next inactive copy; when every copy is in use, makes kGrowBy more first
    /// (when growing is allowed), else returns null. Destroyed copies are dropped from the pool.
    GameObject* GetNext();

    /// Copies still alive, in use or not.
    int Size();
    bool canGrow() const { return _canGrow; }
    void SetCanGrow(bool value) { _canGrow = value; }
    /// Every live copy, in pool order.
    std::vector<GameObject*> Objects();

private:
    void Grow(int count);
    void DropDestroyed();
    GameObject* ScanFrom(size_t start);

    Scene* _scene;
    Factory _factory;
    std::vector<Ref<GameObject>> _copies;
    size_t _last = static_cast<size_t>(-1); // the slot handed out last; none yet
    bool _canGrow;
};

} // namespace engine
