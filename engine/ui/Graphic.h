#pragma once
// Base of everything a canvas draws. A graphic fills its RectTransform's rect, in its own space; the UI
// system transforms the result to the screen, applies masks and group alpha, and batches it.

#include "engine/scene/Component.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

class UIMesh;
class FontAtlas;
class SpriteAtlas;

/// What a graphic may need to build its mesh.
struct UIMeshContext {
    float pixelScale = 1;                 // screen pixels per canvas unit
    FontAtlas* fonts = nullptr;           // null when no UI system exists
    const SpriteAtlas* sprites = nullptr; // resolves atlas sprites; null when no UI system exists
};

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true; // taps can land on this graphic

    /// Appends this graphic's triangles for rect (its own space). Colours include color and the tint.
    virtual void PopulateMesh(UIMesh& mesh, const Rect& rect, const UIMeshContext& context) = 0;

    /// Colour multiplier a Selectable sets for its state (normal, pressed, disabled).
    Color tint() const { return _tint; }
    void SetTint(Color tint) { _tint = tint; }
    /// color times tint.
    Color EffectiveColor() const
    {
        return {color.r * _tint.r, color.g * _tint.g, color.b * _tint.b, color.a * _tint.a};
    }

private:
    Color _tint = Color::White();
};

} // namespace engine
