#pragma once
// Owns the renderer chosen at start-up and draws every frame from the engine's Render phase. The UI's
// render hook, registered after this one, draws on top; the window loop presents after Engine::Step.

#include <memory>

#include "engine/render/IRenderer.h"

namespace engine {

class Engine;
class GraphicsContext;

class RenderSystem {
public:
    /// With a context, the GL renderer (falling back to the null one if its shaders fail); without, the null
    /// renderer. Registers the render hook on engine; the hook goes when this object does.
    RenderSystem(Engine& engine, GraphicsContext* context);
    /// Uses the given renderer (tests).
    RenderSystem(Engine& engine, std::unique_ptr<IRenderer> renderer);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// The one alive, or null.
    static RenderSystem* Current();

    IRenderer& renderer() { return *_renderer; }
    const RenderStats& stats() const { return _renderer->stats(); }
    GraphicsContext* context() const { return _context; }
    /// Saves the next finished frame as a PNG (F12). Ignored, with a log line, by the null renderer.
    void RequestScreenshot(const std::string& path);

private:
    void Install();
    Engine& _engine;
    GraphicsContext* _context = nullptr;
    std::unique_ptr<IRenderer> _renderer;
    unsigned long long _hook = 0;
};

/// The renderer to use with this context: GL when it can draw, null otherwise.
std::unique_ptr<IRenderer> CreateRenderer(GraphicsContext* context);

} // namespace engine
