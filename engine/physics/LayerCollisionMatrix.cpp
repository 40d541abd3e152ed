#include "engine/physics/LayerCollisionMatrix.h"

namespace engine {

void LayerCollisionMatrix::SetCollision(int layerA, int layerB, bool collide)
{
    if (layerA < 0 || layerA >= LayerMask::kLayerCount || layerB < 0 || layerB >= LayerMask::kLayerCount)
        return;
    auto set = [&](int row, int col) {
        uint32_t& r = _rows[static_cast<size_t>(row)];
        r = collide ? (r | LayerMask::Bit(col)) : (r & ~LayerMask::Bit(col));
    };
    set(layerA, layerB);
    set(layerB, layerA);
}

bool LayerCollisionMatrix::Collides(int layerA, int layerB) const { return LayerMask::Contains(Row(layerA), layerB); }

} // namespace engine
