#pragma once
// Draws the canvases the UI system built. One implementation draws with OpenGL on the current context; the
// null one only counts, for headless runs and tests that need layout and hit testing but no pixels.

#include <cstdint>

#include "engine/ui/UIGeometry.h"

namespace engine {

class UIMesh;
class FontAtlas;

class UIRenderer {
public:
    virtual ~UIRenderer() = default;
    /// Starts the UI pass of a frame, after the 3D scene; screenSize is the frame target in pixels.
    virtual void BeginFrame(Vec2 screenSize, const FontAtlas& fonts) = 0;
    /// One canvas, in screen pixels (y down), drawn over what is already there. canvasId stays the same
    /// for a canvas from frame to frame.
    virtual void DrawCanvas(uint64_t canvasId, const UIMesh& mesh) = 0;
    virtual void EndFrame() = 0;
};

class NullUIRenderer : public UIRenderer {
public:
    void BeginFrame(Vec2, const FontAtlas&) override {}
    void DrawCanvas(uint64_t, const UIMesh&) override {}
    void EndFrame() override {}
};

} // namespace engine
