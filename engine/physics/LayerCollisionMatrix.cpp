/*
 * Edits three tables of 32-bit rows, one row per layer, through one helper that writes both halves
 * of a pair. Keeping the tables symmetric lets a lookup read a single row, whichever layer comes
 * first.
 */
#include "engine/physics/LayerCollisionMatrix.h"

namespace engine {

namespace {

void SetPair(std::array<uint32_t, LayerMask::kLayerCount>& rows, int layerA, int layerB, bool on)
{
    // A pair with either layer out of range is dropped whole, so no half-written pair can arise.
    if (layerA < 0 || layerA >= LayerMask::kLayerCount || layerB < 0 || layerB >= LayerMask::kLayerCount)
        return;
    auto set = [&](int row, int col) {
        // For layers 3 and 5, row 3 gets bit 5 and row 5 gets bit 3.
        uint32_t& r = rows[static_cast<size_t>(row)];
        r = on ? (r | LayerMask::Bit(col)) : (r & ~LayerMask::Bit(col));
    };
    set(layerA, layerB);
    set(layerB, layerA);
}

} // namespace

void LayerCollisionMatrix::SetCollision(int layerA, int layerB, bool collide)
{
    SetPair(_rows, layerA, layerB, collide);
}

void LayerCollisionMatrix::SetStaysReported(int layerA, int layerB, bool report)
{
    SetPair(_stayRows, layerA, layerB, report);
}

void LayerCollisionMatrix::SetHeldOut(int layerA, int layerB, bool heldOut)
{
    SetPair(_heldOutRows, layerA, layerB, heldOut);
}

bool LayerCollisionMatrix::Collides(int layerA, int layerB) const { return LayerMask::Contains(Row(layerA), layerB); }

} // namespace engine
