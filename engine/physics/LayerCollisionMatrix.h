#pragma once
// Which layers make contacts with which. Symmetric; a new matrix lets every pair collide.

#include <array>
#include <cstdint>

#include "engine/physics/LayerMask.h"

namespace engine {

class LayerCollisionMatrix {
public:
    LayerCollisionMatrix() { _rows.fill(LayerMask::kAll); }

    void SetCollision(int layerA, int layerB, bool collide);
    bool Collides(int layerA, int layerB) const;
    /// Bit n set when `layer` makes contacts with layer n.
    uint32_t Row(int layer) const { return layer >= 0 && layer < LayerMask::kLayerCount ? _rows[static_cast<size_t>(layer)] : 0; }

    /// The game's matrix. Everything collides except:
    ///   - neutral pedestrians with each other, with obstacles and with see-through buildings: they are kinematic
    ///     and walk their paths through each other; Box2D would drop those pairs anyway, the entries keep it so
    ///     if one is ever made dynamic;
    ///   - the "KatamariBall" trigger with obstacles and see-through buildings: the ball's trigger only counts
    ///     bodies and coins, a building inside it is not news.
    /// Crowd members collide with each other, with neutrals (whose triggers make them join), with obstacles and
    /// with the katamari ball on layer 30.
    static LayerCollisionMatrix Game();

private:
    std::array<uint32_t, LayerMask::kLayerCount> _rows{};
};

} // namespace engine
