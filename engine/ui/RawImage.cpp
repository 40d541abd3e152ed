#include "engine/ui/RawImage.h"

#include "engine/ui/UIMesh.h"

namespace engine {

void RawImage::PopulateMesh(UIMesh& mesh, const Rect& rect, const UIMeshContext& /*context*/)
{
    if (texture == 0 || rect.width <= 0 || rect.height <= 0)
        return;
    mesh.AddQuad({TextureKey::Kind::External, texture}, rect, uvRect, EffectiveColor());
}

} // namespace engine
