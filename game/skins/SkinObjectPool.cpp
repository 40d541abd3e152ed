/*
 * Keeps the copies of one skin model and lends them out by switching them active and inactive.
 * AddNewPool sets the model and fills the pool, GetNext probes from m_index for an inactive copy
 * and calls Reallocate when a walk finds none, and _slots mirrors m_pool so that Owns needs no
 * search.
 */
#include "game/skins/SkinObjectPool.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

SkinObjectPool& SkinObjectPool::AddNewPool(engine::GameObject& where, const SkinPrefab& prefab)
{
    SkinObjectPool& pool = where.AddComponent<SkinObjectPool>();
    // Set before Reallocate, which makes no copies without a model.
    pool.m_prefab = prefab;
    pool.Reallocate();
    return pool;
}

void SkinObjectPool::Reallocate()
{
    std::vector<engine::Ref<engine::GameObject>> grown;
    grown.reserve(m_pool.size() + static_cast<size_t>(reallocationSize));
    // Copies destroyed elsewhere are dropped here: 24 with three gone become 21, plus 24 new ones.
    // Positions shift, so _slots is rebuilt below.
    for (const engine::Ref<engine::GameObject>& copy : m_pool)
        if (copy)
            grown.push_back(copy);
    if (m_prefab)
        for (int i = 0; i < reallocationSize; ++i) {
            engine::GameObject& copy = m_prefab.Instantiate(transform());
            copy.SetActive(false);
            grown.emplace_back(&copy);
        }
    m_pool = std::move(grown);
    _slots.clear();
    for (size_t i = 0; i < m_pool.size(); ++i)
        _slots[m_pool[i].Get()] = i;
    m_poolSize = static_cast<int>(m_pool.size());
}

engine::GameObject* SkinObjectPool::GetNext()
{
    if (!m_prefab)
        return nullptr;
    for (int walk = 0; walk < 2; ++walk) {
        for (int k = 1; k < m_poolSize; ++k) {
            m_index = (m_index + k) % m_poolSize;
            engine::GameObject* copy = m_pool[static_cast<size_t>(m_index)].Get();
            if (copy && !copy->activeSelf()) {
                copy->SetActive(true);
                return copy;
            }
        }
        Reallocate();
    }
    return nullptr;
}

void SkinObjectPool::ResetAll()
{
    for (const engine::Ref<engine::GameObject>& copy : m_pool)
        if (engine::GameObject* c = copy.Get())
            c->SetActive(false);
}

bool SkinObjectPool::Owns(const engine::GameObject& copy) const
{
    auto it = _slots.find(&copy);
    // The second test matters because a new object can have the address of a destroyed copy.
    return it != _slots.end() && m_pool[it->second].Get() == &copy;
}

int SkinObjectPool::ActiveCount() const
{
    int n = 0;
    for (const engine::Ref<engine::GameObject>& c : m_pool)
        if (c && c->activeSelf())
            ++n;
    return n;
}

void SkinObjectPool::OnDestroy()
{
    // Worn copies may hang under members, so they are destroyed one by one.
    for (const engine::Ref<engine::GameObject>& copy : m_pool)
        if (engine::GameObject* c = copy.Get())
            c->Destroy();
    m_pool.clear();
    _slots.clear();
}

} // namespace game
