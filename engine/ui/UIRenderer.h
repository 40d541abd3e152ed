#pragma once
// Draws the canvases the UI system built. One implementation draws with OpenGL on the current context; the
// null one only counts, for headless runs and tests that need layout and hit testing but no pixels.

#include <cstdint>

#include "engine/ui/UIGeometry.h"

namespace engine {

class UIMesh;
class FontAtlas;
class SpriteAtlas;

class UIRenderer {
public:
    virtual ~UIRenderer() = default;
    /// Starts the UI pass of a frame, after the 3D scene; screenSize is the frame target in pixels. Pages of
    /// both atlases whose version changed are uploaded here.
    virtual void BeginFrame(Vec2 screenSize, const FontAtlas& fonts, const SpriteAtlas& sprites) = 0;
    /// One canvas, in screen pixels (y down), drawn over what is already there. canvasId stays the same
    /// for a canvas from frame to frame.
    virtual void DrawCanvas(uint64_t canvasId, const UIMesh& mesh) = 0;
    virtual void EndFrame() = 0;
    /// False when nothing reaches a screen: the UI system then skips rasterising art.
    virtual bool DrawsPixels() const { return true; }
};

class NullUIRenderer : public UIRenderer {
public:
    void BeginFrame(Vec2, const FontAtlas&, const SpriteAtlas&) override {}
    void DrawCanvas(uint64_t, const UIMesh&) override {}
    void EndFrame() override {}
    bool DrawsPixels() const override { return false; }
};

} // namespace engine
