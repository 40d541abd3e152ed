#pragma once
// Shares the clocks and materials of the baked crowd animations. Bodies are dealt alternately into two pools
// that run half a cycle apart; per pool there is one clock per animation, and one material per skin colour, so
// the per-frame cost follows the number of pools and the draw calls the number of colours, not the bodies.

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "game/crowd/AnimationPool.h"

namespace engine {
class Material;
}

namespace game {

class BakedAnimationManager : public engine::Singleton<BakedAnimationManager> {
public:
    static constexpr int kPoolCount = 2;

    /// One pool per animation of the set, in the set's order, for the next pool id (written to poolId). A
    /// pool is shared by every body of that pool id and animation and keeps the speed of the body that made it.
    std::vector<std::shared_ptr<AnimationPool>> GetAnimationPools(const std::vector<engine::MeshAnimation>& animations,
                                                                  float playbackSpeed, int& poolId);
    /// The current pool id; the counter then moves on (0, 1, 0, 1, ...).
    int GetPoolId();
    /// The material of that colour and pool; made on first request as a copy of currentMaterial, drawn after
    /// the materials made before it.
    std::shared_ptr<engine::Material> GetDefaultSkinMaterial(engine::Color color, int poolId,
                                                             const std::shared_ptr<engine::Material>& currentMaterial);

    const std::vector<std::shared_ptr<AnimationPool>>& AllPools() const { return _allPools; }
    int ColorCount() const { return static_cast<int>(_skinMaterials.size()); }

    /// Every pool ticks once per frame, after the frame's movement.
    void LateUpdate() override;

private:
    struct ColorLess {
        bool operator()(const engine::Color& a, const engine::Color& b) const
        {
            return std::tie(a.r, a.g, a.b, a.a) < std::tie(b.r, b.g, b.b, b.a);
        }
    };

    int _poolIdCounter = 0;
    std::map<engine::Color, std::map<int, std::shared_ptr<engine::Material>>, ColorLess> _skinMaterials;
    std::vector<std::shared_ptr<AnimationPool>> _allPools;
};

} // namespace game
