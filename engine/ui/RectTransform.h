#pragma once
// Layout of a UI node under a Canvas: a rectangle placed relative to its parent's rectangle by anchors, a
// pivot, an anchored position and a size delta, then rotated and scaled about the pivot. Objects under a
// canvas without a RectTransform take their parent's rectangle as it is (plain groups).

#include "engine/scene/Component.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f}; // fractions of the parent rect, (0, 0) bottom-left
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};   // fraction of this rect the position, rotation and scale refer to
    Vec2 anchoredPosition;    // pivot relative to the anchor reference point, canvas units, y up
    Vec2 sizeDelta{100, 100}; // size minus the size spanned by the anchors
    float rotation = 0;       // degrees, counter-clockwise on screen
    Vec2 scale{1, 1};

    /// This node's rectangle in its own space (the pivot at the origin), from the current parents' layout.
    Rect rect() const;
    /// Maps this node's space (y up) to screen pixels (y down).
    Affine2 localToScreen() const;
    /// Corners in screen pixels: bottom-left, bottom-right, top-right, top-left of the rect.
    void GetScreenCorners(Vec2 out[4]) const;
    /// The point in this node's space under a screen pixel (y down).
    Vec2 ScreenToLocal(Vec2 screenPoint) const;
    /// Anchors and offsets that make the rect fill its parent.
    void Stretch();

    /// Places a child in its parent: from the parent's rect and map to screen, the child's own.
    void Place(const Rect& parentRect, const Affine2& parentToScreen, Rect& outRect, Affine2& outToScreen) const;

    /// Rect and screen map of any object under a canvas (with or without a RectTransform). False when the
    /// object is not under a canvas; rect and map are then empty and identity.
    static bool Resolve(const GameObject& object, Rect& outRect, Affine2& outToScreen);
};

} // namespace engine
