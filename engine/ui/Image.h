#pragma once
// A solid colour, a sprite (stretched or nine-sliced) or a rounded rectangle, optionally filled only in part.

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin values: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.
    enum OriginHorizontal { Left = 0, Right = 1 };
    enum OriginVertical { Bottom = 0, Top = 1 };
    enum Origin360 { Origin360Bottom = 0, Origin360Right = 1, Origin360Top = 2, Origin360Left = 3 };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;              // 0..1, Filled only
    bool fillClockwise = true;         // Radial360 only
    float cornerRadius = 0;            // > 0: a rounded rectangle of this radius in canvas units, instead of the sprite
    float pixelsPerUnitMultiplier = 1; // Sliced: larger values draw the sprite's borders thinner
    bool preserveAspect = false;       // Simple: the sprite keeps its shape, centred in the rect

    void PopulateMesh(UIMesh& mesh, const Rect& rect, const UIMeshContext& context) override;
};

} // namespace engine
