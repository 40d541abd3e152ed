#pragma once
// A ring of inactive copies of one team's skin model, on the team's holder node under the inventory. Members that
// join the team take a copy (GetNext) and give it back when they leave, so joins and leaves swap models without
// making objects: a pool starts with 24 copies and grows by 24 only when every copy is worn. Destroying the pool
// destroys every copy it made, worn or not. Main thread only.

#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/skins/Skin.h"

namespace game {

class SkinObjectPool : public engine::Component {
public:
    SkinPrefab m_prefab;
    int m_poolSize = 24;
    int reallocationSize = 24; // copies added by each growth
    std::vector<engine::Ref<engine::GameObject>> m_pool;
    int m_index = -1; // the probe cursor

    /// A new pool on `where` for that model, grown once.
    static SkinObjectPool& AddNewPool(engine::GameObject& where, const SkinPrefab& prefab);

    /// An active copy. The cursor moves by the probe number (1, then 2, then 3 ...) from where it stopped, so a
    /// fresh pool hands out copies 0, 1, 2 ... in order; when a walk finds none free the pool grows first.
    engine::GameObject* GetNext();
    /// Deactivates every copy.
    void ResetAll();
    /// Whether the copy is one of this pool's.
    bool Owns(const engine::GameObject& copy) const;
    /// Copies currently worn.
    int ActiveCount() const;

    void OnDestroy() override;

private:
    void Reallocate();
    // Where each copy sits in m_pool, so that a leave asks "is this mine" in constant time in a crowd of
    // thousands; an entry counts only while m_pool still holds that very copy there.
    std::unordered_map<const engine::GameObject*, size_t> _slots;
};

} // namespace game
