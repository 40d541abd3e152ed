/*
 * Emits one textured quad, preferring the render texture's current name over the plain one; an
 * empty rect adds nothing.
 */
#include "engine/ui/RawImage.h"

#include "engine/render/RenderTexture.h"
#include "engine/ui/UIMesh.h"

namespace engine {

void RawImage::PopulateMesh(UIMesh& mesh, const Rect& rect, const UIMeshContext& /*context*/)
{
    const uint32_t name = renderTexture ? renderTexture->textureId() : texture;
    if (name == 0 || rect.width <= 0 || rect.height <= 0)
        return;
    mesh.AddQuad({TextureKey::Kind::External, name}, rect, uvRect, EffectiveColor());
}

} // namespace engine
