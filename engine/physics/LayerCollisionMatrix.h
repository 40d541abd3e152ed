#pragma once
// Which layers make contacts with which, which of those pairs are told of every step they stay touching, and
// which hold their moving bodies out of their walls. Symmetric; a new matrix lets every pair collide and report
// its stays, and holds nothing out.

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
    /// Box2D lets a body pressed hard enough (by a crowd leaning on it, say) sink into a wall, and leaves it
    /// there for as long as the pressure lasts. For a pair held out, a dynamic circle on one layer whose centre
    /// a step leaves inside a static box or polygon on the other is moved back onto the face it is nearest, and
    /// loses the part of its velocity that pointed inward; it may still overlap the wall by its radius.
    void SetHeldOut(int layerA, int layerB, bool heldOut);
    bool HoldsOut(int layerA, int layerB) const
    {
        return layerA >= 0 && layerA < LayerMask::kLayerCount &&
               LayerMask::Contains(_heldOutRows[static_cast<size_t>(layerA)], layerB);
    }
    /// Bit n set when `layer` makes contacts with layer n.
    uint32_t Row(int layer) const
    {
        return layer >= 0 && layer < LayerMask::kLayerCount ? _rows[static_cast<size_t>(layer)] : 0;
    }

private:
    std::array<uint32_t, LayerMask::kLayerCount> _rows{};
    std::array<uint32_t, LayerMask::kLayerCount> _stayRows{};
    std::array<uint32_t, LayerMask::kLayerCount> _heldOutRows{};
};

} // namespace engine
