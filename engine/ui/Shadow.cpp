/*
 * Appends one offset, recoloured copy of the graphic's mesh to the output.
 */
#include "engine/ui/Shadow.h"

#include "engine/ui/UIMesh.h"

namespace engine {

void Shadow::AddCopies(const UIMesh& graphicMesh, UIMesh& out) const
{
    out.AppendTinted(graphicMesh, effectDistance, effectColor, useGraphicAlpha);
}

} // namespace engine
