#pragma once
// Draws a whole GL texture, typically a render texture (the skin preview, the referee).

#include <cstdint>
#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class RenderTexture;

class RawImage : public Graphic {
public:
    uint32_t texture = 0; // GL texture name, owned elsewhere; 0 draws nothing
    /// When set, drawn instead of `texture`: its colour texture as it is when the UI draws (its GL objects
    /// appear at its camera's first drawing, so the name is read each time).
    std::shared_ptr<RenderTexture> renderTexture;
    /// Texture coordinates, v = 0 at the first row in memory: the bottom of a render texture, so render
    /// textures show upright by default. A negative height flips the picture.
    Rect uvRect{0, 0, 1, 1};

    void PopulateMesh(UIMesh& mesh, const Rect& rect, const UIMeshContext& context) override;
};

} // namespace engine
