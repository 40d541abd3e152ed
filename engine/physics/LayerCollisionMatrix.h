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
    uint32_t Row(int layer) const
    {
        return layer >= 0 && layer < LayerMask::kLayerCount ? _rows[static_cast<size_t>(layer)] : 0;
    }

private:
    std::array<uint32_t, LayerMask::kLayerCount> _rows{};
};

} // namespace engine
