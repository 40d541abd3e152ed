/*
 * Stores a new box size and rebuilds the collider, unless the size is unchanged.
 */
#include "engine/physics/BoxCollider2D.h"

namespace engine {

void BoxCollider2D::SetSize(Vec2 value)
{
    if (value == _size)
        return;
    _size = value;
    Rebuild();
}

} // namespace engine
