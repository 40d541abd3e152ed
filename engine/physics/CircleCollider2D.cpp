/*
 * An equal radius returns early, so contacts are not restarted for nothing.
 */
#include "engine/physics/CircleCollider2D.h"

namespace engine {

void CircleCollider2D::SetRadius(float value)
{
    if (value == _radius)
        return;
    _radius = value;
    Rebuild();
}

} // namespace engine
