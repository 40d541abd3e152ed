/*
 * Appends four tinted copies of the mesh, shifted by effectDistance with each combination of signs
 * on x and y.
 */
#include "engine/ui/Outline.h"

#include "engine/ui/UIMesh.h"

namespace engine {

void Outline::AddCopies(const UIMesh& graphicMesh, UIMesh& out) const
{
    const Vec2 d = effectDistance;
    for (Vec2 offset : {Vec2{d.x, d.y}, Vec2{-d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, -d.y}})
        out.AppendTinted(graphicMesh, offset, effectColor, useGraphicAlpha);
}

} // namespace engine
