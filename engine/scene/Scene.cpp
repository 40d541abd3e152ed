/*
 * Keeps a scene's components in creation order, runs their Start, Update and LateUpdate calls, and
 * destroys objects in two steps. Register gives each component a rising order number, by which
 * Insert and Remove find its place in the sorted pass lists; a cursor lets those lists change
 * while RunPass walks them. QueueDestroy only marks things dead, and FlushDestroys later calls the
 * handlers, clears the scene's lists and then frees the memory.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

Scene::Scene(int buildIndex, std::string sceneName) : _buildIndex(buildIndex), _name(std::move(sceneName)) {}

// Tears down while the members still exist, so OnDisable and OnDestroy handlers can still use the
// scene.
Scene::~Scene() { DestroyAll(); }

GameObject& Scene::CreateGameObject(std::string objectName, Transform* parent)
{
    _objects.push_back(std::make_unique<GameObject>(*this, std::move(objectName)));
    GameObject& object = *_objects.back();
    if (parent)
        object.transform().SetParent(parent, false);
    return object;
}

namespace {
uint64_t g_nextOrder = 0; // creation order of components, shared by every scene so moved ones keep a place
}

bool Scene::IsLive(const Component& c) { return c.isActiveAndEnabled(); }

void Scene::Register(Component& c)
{
    // Numbers only rise, so appending keeps _components sorted by _order.
    c._order = ++g_nextOrder;
    _components.push_back(&c);
}

size_t Scene::Live(const PhaseList& list)
{
    size_t n = 0;
    for (const PhaseList::Entry& e : list.entries)
        n += e.component ? 1 : 0;
    return n;
}

// Finds the place by binary search on _order, which must not change while c is listed. An insert
// at or before the cursor pushes the running entry one place right, so the cursor follows: with
// the cursor at 2, an insert at 1 moves the running entry to 3. Otherwise RunPass would visit the
// same component twice.
void Scene::Insert(PhaseList& list, Component& c)
{
    auto it = std::lower_bound(list.entries.begin(), list.entries.end(), c._order,
                               [](const PhaseList::Entry& e, uint64_t order) { return e.order < order; });
    if (it != list.entries.end() && it->order == c._order) {
        it->component = &c; // back in the hole it left during this pass
        return;
    }
    const size_t at = static_cast<size_t>(it - list.entries.begin());
    list.entries.insert(it, {c._order, &c});
    if (list.cursor != SIZE_MAX && at <= list.cursor)
        ++list.cursor;
}

// Returns whether c was listed, which MoveObjectTo uses to rebuild the same membership in the
// target. During a pass the slot is only nulled, because erasing it could shift later entries left
// under the cursor and make the loop skip one. The empty slot keeps its order number, so the
// search still works.
bool Scene::Remove(PhaseList& list, Component& c)
{
    auto it = std::lower_bound(list.entries.begin(), list.entries.end(), c._order,
                               [](const PhaseList::Entry& e, uint64_t order) { return e.order < order; });
    if (it == list.entries.end() || it->component != &c)
        return false;
    if (list.cursor != SIZE_MAX) {
        it->component = nullptr;
        list.holes = true;
    } else {
        list.entries.erase(it);
    }
    return true;
}

// Goes by index and reads the size each round, because a hook may insert entries and reallocate
// the vector. Being listed is not enough: a component must also be started and still live when its
// turn comes.
template <typename F>
void Scene::RunPass(PhaseList& list, F&& visit)
{
    // A nested pass over the same list would overwrite the cursor that Insert and Remove rely on.
    assert(list.cursor == SIZE_MAX && "a pass of this scene is already running");
    for (list.cursor = 0; list.cursor < list.entries.size(); ++list.cursor) {
        Component* c = list.entries[list.cursor].component;
        if (c && c->_started && IsLive(*c))
            visit(*c);
    }
    list.cursor = SIZE_MAX;
    if (list.holes) {
        std::erase_if(list.entries, [](const PhaseList::Entry& e) { return !e.component; });
        list.holes = false;
    }
}

void Scene::Enlist(Component& c)
{
    if (c._phases & Component::kUpdates)
        Insert(_updaters, c);
    if (c._phases & Component::kLateUpdates)
        Insert(_lateUpdaters, c);
}

void Scene::Delist(Component& c)
{
    if (c._phases & Component::kUpdates)
        Remove(_updaters, c);
    if (c._phases & Component::kLateUpdates)
        Remove(_lateUpdaters, c);
}

void Scene::QueueStart(Component& c)
{
    c._pendingStart = true;
    _pendingStart.push_back(&c);
}

GameObject* Scene::Find(std::string_view objectName) const
{
    for (const auto& o : _objects)
        if (o->activeInHierarchy() && o->name == objectName)
            return o.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view t) const
{
    for (const auto& o : _objects)
        if (o->activeInHierarchy() && o->tag == t)
            return o.get();
    return nullptr;
}

// Does not test activeInHierarchy as Find does, but leaves out objects already marked dead.
std::vector<GameObject*> Scene::RootObjects() const
{
    std::vector<GameObject*> roots;
    for (const auto& o : _objects)
        if (o->IsAlive() && !o->transform().parent())
            roots.push_back(o.get());
    return roots;
}

void Scene::ForEachActiveComponent(const std::function<void(Component&)>& fn)
{
    // The count is taken first, so components that fn registers are not visited in this call.
    const size_t count = _components.size();
    for (size_t i = 0; i < count; ++i)
        if (IsLive(*_components[i]))
            fn(*_components[i]);
}

// Goes by index because QueueStart may grow the vector from inside Start. _started keeps a second
// queue entry from running Start again.
void Scene::RunStarts()
{
    // Start may create components that want a Start of their own: they run in this same pass.
    for (size_t i = 0; i < _pendingStart.size(); ++i) {
        Component* c = _pendingStart[i];
        if (!c)
            continue;
        c->_pendingStart = false;
        if (c->_started || !IsLive(*c))
            continue; // disabled again before its first frame: Start waits for the next enable
        c->_started = true;
        c->Start();
    }
    _pendingStart.clear();
}

// Components added this frame have not started, so they begin updating next frame.
void Scene::RunUpdates()
{
    RunPass(_updaters, [](Component& c) { c.Update(); });
}

void Scene::RunLateUpdates()
{
    RunPass(_lateUpdaters, [](Component& c) { c.LateUpdate(); });
}

// Marks the whole subtree dead at once, but the memory stays until FlushDestroys. Only the top
// object is queued; its children are collected again then, including those attached in the
// meantime.
void Scene::QueueDestroy(GameObject& object)
{
    if (object._destroyQueued)
        return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        o->_destroyQueued = true;
        o->MarkDead();
        for (auto& c : o->_components)
            c->MarkDead();
    }
    _destroyObjects.push_back(&object);
}

void Scene::QueueDestroy(Component& c)
{
    c.MarkDead();
    _destroyComponents.push_back(&c);
}

void Scene::CollectSubtree(GameObject& object, std::vector<GameObject*>& out)
{
    out.push_back(&object);
    for (Transform* child : object.transform().children())
        CollectSubtree(child->gameObject(), out);
}

// Undoes only what the component went through: OnDisable needs an earlier enable, OnDestroy an
// earlier awake. The enabled flag is cleared before the handler runs, so code called from
// OnDisable no longer sees it set. Routines are stopped last, which also covers those the handlers
// started.
void Scene::TearDown(Component& c)
{
    if (c._enabledCalled) {
        c._enabledCalled = false;
        c.gameObject().scene().Delist(c);
        c.OnDisable();
    }
    if (c._awoken)
        c.OnDestroy();
    c.StopAllRoutines();
}

void Scene::FlushDestroys()
{
    // OnDestroy handlers may destroy more; keep going until nothing is queued.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        // Take the queues over first: handlers push into the member vectors, and those entries
        // wait for the next round instead of changing the vectors being walked.
        std::vector<GameObject*> objects;
        std::swap(objects, _destroyObjects);
        std::vector<Component*> components;
        std::swap(components, _destroyComponents);

        std::unordered_set<const Component*> doomedComponents;
        std::unordered_set<const GameObject*> doomedObjects;
        std::vector<GameObject*> order;
        for (GameObject* root : objects)
            CollectSubtree(*root, order);
        for (GameObject* o : order) {
            doomedObjects.insert(o);
            for (auto& c : o->_components) {
                doomedComponents.insert(c.get());
                TearDown(*c);
            }
        }
        for (Component* c : components) {
            // A component whose object is doomed too was already torn down above.
            if (doomedComponents.insert(c).second)
                TearDown(*c);
        }

        // The scene's raw pointers must go before the components are freed below.
        std::erase_if(_components, [&](Component* c) { return doomedComponents.count(c) != 0; });
        std::erase_if(_pendingStart, [&](Component* c) { return doomedComponents.count(c) != 0; });
        for (Component* c : components) {
            if (doomedObjects.count(&c->gameObject()))
                continue;
            std::erase(c->gameObject()._contactHandlers, c);
            auto& owned = c->gameObject()._components;
            std::erase_if(owned, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        // Surviving parents must drop these roots from their child lists while the objects still
        // exist.
        for (GameObject* root : objects)
            root->transform().DetachFromParent();
        for (GameObject* o : order)
            o->transform()._children.clear(); // they go too; nothing to detach from
        std::erase_if(_objects,
                      [&](const std::unique_ptr<GameObject>& o) { return doomedObjects.count(o.get()) != 0; });
    }
}

void Scene::DestroyAll()
{
    // Handlers may create objects while the scene goes down: take everything, tear it down, repeat.
    while (!_objects.empty()) {
        std::vector<std::unique_ptr<GameObject>> objects;
        std::swap(objects, _objects);
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            (*it)->MarkDead();
            for (auto& c : (*it)->_components)
                c->MarkDead();
        }
        // Last created goes first. The component count is read again each time, so one that a
        // handler adds to the object being torn down is torn down as well.
        for (size_t i = objects.size(); i-- > 0;)
            for (size_t k = 0; k < objects[i]->_components.size(); ++k)
                TearDown(*objects[i]->_components[k]);
        // Collected after the handlers ran, so components they added to these objects are
        // included.
        std::unordered_set<const Component*> doomed;
        for (auto& o : objects)
            for (auto& c : o->_components)
                doomed.insert(c.get());
        std::erase_if(_components, [&](Component* c) { return doomed.count(c) != 0; });
        std::erase_if(_pendingStart, [&](Component* c) { return doomed.count(c) != 0; });
        for (auto& o : objects) {
            o->transform()._children.clear();
            o->transform()._parent = nullptr;
        }
    }
    _destroyObjects.clear();
    _destroyComponents.clear();
}

// Moves ownership and list entries without calling any hooks. A child object is left where it is,
// as is everything when target is this scene.
void Scene::MoveObjectTo(GameObject& object, Scene& target)
{
    if (&target == this || object.transform().parent())
        return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    std::unordered_set<const GameObject*> moving(subtree.begin(), subtree.end());
    for (auto& owned : _objects)
        if (moving.count(owned.get())) {
            owned->_scene = &target;
            // Leaves a null in _objects, erased after the loop so the iteration stays valid.
            target._objects.push_back(std::move(owned));
        }
    std::erase_if(_objects, [](const std::unique_ptr<GameObject>& o) { return !o; });
    auto belongs = [&](Component* c) { return moving.count(&c->gameObject()) != 0; };
    // Appended to the target: they take new places in creation order, after everything already there.
    for (Component* c : _components)
        if (belongs(c)) {
            // Both removals must come before the new number, as Remove finds the entry by the old
            // one. The new number is the highest so far, so Insert appends in the target, and a
            // pass running there still reaches the component.
            const bool updates = Remove(_updaters, *c);
            const bool lateUpdates = Remove(_lateUpdaters, *c);
            c->_order = ++g_nextOrder;
            if (updates)
                Insert(target._updaters, *c);
            if (lateUpdates)
                Insert(target._lateUpdaters, *c);
            target._components.push_back(c);
        }
    for (Component* c : _pendingStart)
        if (belongs(c))
            target._pendingStart.push_back(c);
    std::erase_if(_components, belongs);
    std::erase_if(_pendingStart, belongs);
}

} // namespace engine
