/*
 * Picks a renderer at construction and has it draw from a hook in the engine's Render phase. Both
 * constructors end in Install, which also makes the newest system the current one. The destructor
 * takes both back.
 */
#include "engine/render/RenderSystem.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {
RenderSystem* g_current = nullptr;
}

std::unique_ptr<IRenderer> CreateRenderer(GraphicsContext* context)
{
    if (context) {
        auto gl = std::make_unique<GLRenderer>(*context);
        if (gl->ready())
            return gl;
        // Reached when GL is not ready; the failed renderer is destroyed at the end of this block,
        // before the null one is made.
        Log::Error("[RenderSystem] the GL renderer could not start; nothing will be drawn");
    }
    return std::make_unique<NullRenderer>();
}

RenderSystem::RenderSystem(Engine& engine, GraphicsContext* context)
    : _engine(engine), _context(context), _renderer(CreateRenderer(context))
{
    Install();
}

RenderSystem::RenderSystem(Engine& engine, std::unique_ptr<IRenderer> renderer)
    : _engine(engine), _renderer(std::move(renderer))
{
    if (!_renderer)
        _renderer = std::make_unique<NullRenderer>();
    Install();
}

void RenderSystem::Install()
{
    _hook = _engine.AddHook(FramePhase::Render, [this] { _renderer->RenderFrame(); });
    g_current = this;
}

RenderSystem::~RenderSystem()
{
    // The engine may have been destroyed first. Comparing addresses does not touch it, whereas
    // RemoveHook would.
    if (Engine::Current() == &_engine)
        _engine.RemoveHook(_hook);
    // A system installed later stays current when this one goes.
    if (g_current == this)
        g_current = nullptr;
}

RenderSystem* RenderSystem::Current() { return g_current; }

void RenderSystem::RequestScreenshot(const std::string& path)
{
    if (!_context || _renderer->IsNull()) {
        Log::Warning("[RenderSystem] no picture to save as " + path + ": rendering is off in this run");
        return;
    }
    _context->RequestScreenshot(path);
}

} // namespace engine
