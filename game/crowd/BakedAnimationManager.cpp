/*
 * Hands out animation clocks and skin materials filed under a pool id, making each on first
 * request and sharing it afterwards. GetAnimationPools draws the id and reports it through poolId,
 * so that it can be passed on to GetDefaultSkinMaterial. LateUpdate advances the shared clocks,
 * and both stores only grow.
 */
#include "game/crowd/BakedAnimationManager.h"

#include "engine/core/Time.h"
#include "engine/render/Material.h"

namespace game {

int BakedAnimationManager::GetPoolId()
{
    const int id = _poolIdCounter;
    _poolIdCounter = _poolIdCounter + 1 >= kPoolCount ? 0 : _poolIdCounter + 1;
    return id;
}

std::vector<std::shared_ptr<AnimationPool>>
BakedAnimationManager::GetAnimationPools(const std::vector<engine::MeshAnimation>& animations, float playbackSpeed,
                                         int& poolId)
{
    // Drawn once for the whole set, so all clocks returned by one call belong to the same pool.
    poolId = GetPoolId();
    std::vector<std::shared_ptr<AnimationPool>> pools;
    pools.reserve(animations.size());
    for (const engine::MeshAnimation& animation : animations) {
        std::shared_ptr<AnimationPool> found;
        for (const auto& pool : _allPools)
            if (pool->poolId == poolId && pool->Plays(animation)) {
                found = pool;
                break;
            }
        if (!found) {
            found = std::make_shared<AnimationPool>(animation, playbackSpeed, poolId);
            _allPools.push_back(found);
        }
        pools.push_back(std::move(found));
    }
    return pools;
}

std::shared_ptr<engine::Material>
BakedAnimationManager::GetDefaultSkinMaterial(engine::Color color, int poolId,
                                              const std::shared_ptr<engine::Material>& currentMaterial)
{
    auto byColor = _skinMaterials.find(color);
    if (byColor != _skinMaterials.end()) {
        auto byPool = byColor->second.find(poolId);
        if (byPool != byColor->second.end())
            return byPool->second;
    }
    // A copy, so the new colour and queue do not alter the caller's material.
    auto material = currentMaterial ? currentMaterial->Clone() : std::make_shared<engine::Material>();
    // The size is read before this colour is entered: in pool 0 the first colour gets + 1 and the
    // second + 2.
    material->renderQueue += static_cast<int>(_skinMaterials.size()) + poolId + 1;
    material->color = color;
    _skinMaterials[color][poolId] = material;
    return material;
}

void BakedAnimationManager::LateUpdate()
{
    const float dt = engine::Time::DeltaTime();
    for (const auto& pool : _allPools)
        pool->Tick(dt);
}

} // namespace game
