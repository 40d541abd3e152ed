#include "engine/scene/ObjectPool.h"

#include "engine/core/Check.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

ObjectPool::ObjectPool(Scene& scene, Factory factory, int initialSize, bool canGrow)
    : _scene(&scene), _factory(std::move(factory)), _canGrow(canGrow)
{
    Grow(initialSize);
}

void ObjectPool::Grow(int count)
{
    if (!THRONG_CHECK(_factory)) // a pool is made with its template; without one it stays empty
        return;
    for (int i = 0; i < count; ++i) {
        GameObject& copy = _factory(*_scene);
        copy.SetActive(false);
        _copies.emplace_back(&copy);
    }
}

void ObjectPool::DropDestroyed()
{
    size_t kept = 0;
    // Moves down once for each dead slot up to the old position: with A B C D, _last 2 and B dead,
    // it becomes 1, where C now sits.
    size_t last = _last;
    for (size_t i = 0; i < _copies.size(); ++i) {
        if (_copies[i]) {
            _copies[kept++] = _copies[i];
        } else if (_last != static_cast<size_t>(-1) && i <= _last) {
            // Keep the cycle where it was: the next scan still starts after the copy handed out last.
            last = last == 0 ? static_cast<size_t>(-1) : last - 1;
        }
    }
    _copies.resize(kept);
    _last = last;
}

GameObject* ObjectPool::ScanFrom(size_t start)
{
    const size_t n = _copies.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = (start + k) % n;
        GameObject* copy = _copies[i].Get();
        if (copy && !copy->activeSelf()) {
            _last = i;
            copy->SetActive(true);
            return copy;
        }
    }
    return nullptr;
}

GameObject* ObjectPool::GetNext()
{
    DropDestroyed();
    const size_t start = _last + 1; // wraps to 0 when nothing was handed out yet
    if (GameObject* copy = ScanFrom(start))
        return copy;
    if (!_canGrow)
        return nullptr;
    Grow(kGrowBy);
    // With 4 copies in use and _last 1, this passes slots 2 and 3 again and takes slot 4, the
    // first new copy.
    return ScanFrom(start);
}

int ObjectPool::Size()
{
    DropDestroyed();
    return static_cast<int>(_copies.size());
}

std::vector<GameObject*> ObjectPool::Objects()
{
    DropDestroyed();
    std::vector<GameObject*> out;
    out.reserve(_copies.size());
    for (auto& copy : _copies)
        out.push_back(copy.Get());
    return out;
}

} // namespace engine
