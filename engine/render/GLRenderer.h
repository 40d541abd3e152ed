#pragma once
// The OpenGL 3.3 renderer: CPU culling, then one glDrawElementsInstanced per mesh and material, with the
// model matrix, colour and baked frame as per-instance attributes. Baked meshes keep every frame in a
// texture buffer that the vertex shader reads at (frame * vertices per frame + vertex id).

#include <memory>
#include <unordered_map>

#include "engine/render/IRenderer.h"
#include "engine/render/RenderList.h"

namespace engine {

class DebugDraw;
class GraphicsContext;
class Mesh;

class GLRenderer : public IRenderer {
public:
    /// The context must outlive the renderer and be current whenever it draws.
    explicit GLRenderer(GraphicsContext& context);
    ~GLRenderer() override;

    /// False when the shaders failed to build (logged); the renderer then draws only clears.
    bool ready() const { return _ready; }

    void RenderFrame() override;
    void RenderCamera(Camera& camera) override;
    const RenderStats& stats() const override { return _stats; }
    bool IsNull() const override { return false; }

private:
    struct GpuMesh;
    struct Program;
    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
    void DrawList(const RenderList& list, const Camera& camera);
    void DropExpiredMeshes();
    void DrawDebug(const DebugDraw& draw, const Camera& camera);

    GraphicsContext& _context;
    RenderStats _stats;
    RenderList _list;
    std::unique_ptr<Program> _static, _animated, _debug;
    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> _meshes;
    // Instance data goes to a ring of buffers whose storage is kept from frame to frame: reallocating it for
    // every draw (or orphaning it, which software GL also turns into an allocation) cost page faults by the
    // thousand. A buffer is written again only after the other two, so no draw still reading it is waited on.
    static constexpr int kInstanceBuffers = 3;
    unsigned _instanceBuffers[kInstanceBuffers] = {};
    size_t _instanceCapacity[kInstanceBuffers] = {};
    int _nextInstanceBuffer = 0;
    unsigned _debugVao = 0, _debugBuffer = 0; // the debug batch, made on its first draw
    bool _ready = false;
    int _framesSinceSweep = 0;
};

} // namespace engine
