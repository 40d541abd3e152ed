#pragma once
// The 3D renderer service. The real one draws with OpenGL; the null one, for headless runs, does the same
// culling and batching bookkeeping and draws nothing, so stats and visibility read the same in both.

#include "engine/render/RenderStats.h"

namespace engine {

class Camera;

class IRenderer {
public:
    virtual ~IRenderer() = default;
    /// Draws every enabled camera in ascending depth into its target (screen or render texture). Called once
    /// per frame by the render hook; stats() then describes this frame.
    virtual void RenderFrame() = 0;
    /// Draws one camera right now into its target, adding to the frame's stats.
    virtual void RenderCamera(Camera& camera) = 0;
    virtual const RenderStats& stats() const = 0;
    virtual bool IsNull() const = 0;
};

} // namespace engine
