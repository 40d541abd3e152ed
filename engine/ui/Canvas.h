#pragma once
// The root of a UI tree. A canvas on an object with no canvas above it covers the whole screen; its children
// are laid out in canvas units (screen pixels divided by the scale factor of its CanvasScaler, if any). A canvas
// below another one draws inline with its parent, unless overrideSorting gives it a place of its own among
// the root canvases. Disabling a canvas hides its subtree and takes it out of hit testing.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

class Canvas : public Component {
public:
    ~Canvas() override;

    int sortingOrder = 0;         // root canvases draw in ascending order; later-enabled ones on top of ties
    bool overrideSorting = false; // nested canvases only: draw as a root canvas with its own sortingOrder

    /// No canvas above this one.
    bool IsRoot() const;
    /// Draws as a batch of its own: a root canvas, or a nested one with overrideSorting.
    bool DrawsSeparately() const { return overrideSorting || IsRoot(); }
    /// The root canvas this one belongs to (itself when it is a root).
    Canvas& rootCanvas();

    /// Canvas units per screen pixel inverse: screen pixels = canvas units x scaleFactor.
    float scaleFactor() const;
    /// Screen size in pixels the canvas lays out for: the UI system's, or 1080 x 1920 without one.
    Vec2 screenSize() const;
    /// Whole-screen rect in canvas units, centred on the canvas origin.
    Rect RootRect() const;
    Affine2 RootToScreen() const;

    /// Enabled canvases (root or nested), in the order they were enabled.
    static const std::vector<Canvas*>& EnabledCanvases();
    uint64_t enableSequence() const { return _enableSequence; }

    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t _enableSequence = 0;
};

} // namespace engine
