#pragma once
// A region of a texture drawn by an Image: either a GL texture that belongs to whoever loaded it, or an entry
// of the UI's SpriteAtlas, whose texels are looked up at each layout (they move when the atlas re-rasterises).

#include <cstdint>

#include "engine/ui/UIGeometry.h"

namespace engine {

struct Sprite {
    uint32_t texture = 0; // GL texture name; 0 draws the image's colour only
    int textureWidth = 0; // texels
    int textureHeight = 0;
    Rect rect; // texels, origin at the top-left of the texture's picture (rows uploaded top first)
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0; // texels kept unstretched when sliced
    float pixelsPerUnit = 100; // texels per 100 canvas units of border, as sprites are usually imported
    int atlasEntry = -1;       // >= 0: a SpriteAtlas entry; the fields above are then unused

    bool Valid() const { return atlasEntry >= 0 || (texture != 0 && textureWidth > 0 && textureHeight > 0); }
    bool fromAtlas() const { return atlasEntry >= 0; }
    /// The whole texture as one sprite.
    static Sprite Whole(uint32_t texture, int width, int height)
    {
        Sprite s;
        s.texture = texture;
        s.textureWidth = width;
        s.textureHeight = height;
        s.rect = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
        return s;
    }
};

} // namespace engine
