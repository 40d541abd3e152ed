/*
 * Finds an object's rect and its transform to the screen by climbing to the root canvas and
 * placing each level inside its parent on the way back. Nothing is cached, so each query walks the
 * whole chain again and sees changes at once.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Place(const Rect& parentRect, const Affine2& parentToScreen, Rect& outRect,
                          Affine2& outToScreen) const
{
    const Vec2 parentSize = parentRect.size();
    const Vec2 anchorSpan{(anchorMax.x - anchorMin.x) * parentSize.x, (anchorMax.y - anchorMin.y) * parentSize.y};
    const Vec2 size = anchorSpan + sizeDelta;
    // The pivot's share of the way between the anchors. For a parent from x = -200 to 200, anchors
    // 0 and 1, pivot 0.5 and sizeDelta -20, the reference is 0, the size 380 and outRect runs from
    // -190 to 190.
    const Vec2 anchorRef{parentRect.x + (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x) * parentSize.x,
                         parentRect.y + (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y) * parentSize.y};
    const Vec2 pivotPos = anchorRef + anchoredPosition;
    // The pivot is the local origin, so rotation and scale act around it.
    outRect = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    outToScreen = parentToScreen * Affine2::Translate(pivotPos) * Affine2::Rotate(rotation) * Affine2::Scale(scale);
}

// Returns false, with both results reset, when no root canvas is found above the object.
bool RectTransform::Resolve(const GameObject& object, Rect& outRect, Affine2& outToScreen)
{
    if (Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRoot()) {
        outRect = canvas->RootRect();
        outToScreen = canvas->RootToScreen();
        return true;
    }
    const Transform* parent = object.transform().parent();
    if (!parent) {
        outRect = {};
        outToScreen = {};
        return false;
    }
    Rect parentRect;
    Affine2 parentToScreen;
    if (!Resolve(parent->gameObject(), parentRect, parentToScreen)) {
        outRect = {};
        outToScreen = {};
        return false;
    }
    if (const RectTransform* rt = object.GetComponent<RectTransform>())
        rt->Place(parentRect, parentToScreen, outRect, outToScreen);
    else {
        // An object without a RectTransform passes its parent's placement on unchanged.
        outRect = parentRect;
        outToScreen = parentToScreen;
    }
    return true;
}

Rect RectTransform::rect() const
{
    Rect r;
    Affine2 m;
    Resolve(gameObject(), r, m);
    return r;
}

Affine2 RectTransform::localToScreen() const
{
    Rect r;
    Affine2 m;
    Resolve(gameObject(), r, m);
    return m;
}

void RectTransform::GetScreenCorners(Vec2 out[4]) const
{
    Rect r;
    Affine2 m;
    Resolve(gameObject(), r, m);
    out[0] = m.Apply({r.xMin(), r.yMin()});
    out[1] = m.Apply({r.xMax(), r.yMin()});
    out[2] = m.Apply({r.xMax(), r.yMax()});
    out[3] = m.Apply({r.xMin(), r.yMax()});
}

Vec2 RectTransform::ScreenToLocal(Vec2 screenPoint) const { return localToScreen().Inverse().Apply(screenPoint); }

// Pivot, rotation and scale are left alone.
void RectTransform::Stretch()
{
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
}

} // namespace engine
