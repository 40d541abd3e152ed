#pragma once
// Which layers make contacts with which, and which of those pairs are told of every step they stay touching.
// Symmetric; a new matrix lets every pair collide and report its stays.

#include <array>
#include <cstdint>

#include "engine/physics/LayerMask.h"

namespace engine {

class LayerCollisionMatrix {
public:
    LayerCollisionMatrix()
    {
        _rows.fill(LayerMask::kAll);
        _stayRows.fill(LayerMask::kAll);
    }

    void SetCollision(int layerA, int layerB, bool collide);
    bool Collides(int layerA, int layerB) const;
    /// A pair whose stays nobody reads can leave them out: its bodies still collide and its enters and exits
    /// still come, but no OnCollisionStay2D or OnTriggerStay2D for it (in crowds, thousands a step).
    void SetStaysReported(int layerA, int layerB, bool report);
    bool ReportsStays(int layerA, int layerB) const
    {
        return layerA >= 0 && layerA < LayerMask::kLayerCount &&
               LayerMask::Contains(_stayRows[static_cast<size_t>(layerA)], layerB);
    }
    /// Bit n set when `layer` makes contacts with layer n.
    uint32_t Row(int layer) const
    {
        return layer >= 0 && layer < LayerMask::kLayerCount ? _rows[static_cast<size_t>(layer)] : 0;
    }

private:
    std::array<uint32_t, LayerMask::kLayerCount> _rows{};
    std::array<uint32_t, LayerMask::kLayerCount> _stayRows{};
};

} // namespace engine
