#pragma once
// The UI pass in OpenGL 3.3 core: one dynamic vertex buffer per canvas, one draw call per run of triangles
// sharing a texture, straight alpha blending, no depth test. Needs a current context when created, used and
// destroyed (main thread).

#include <memory>

#include "engine/ui/UIRenderer.h"

namespace engine {

class GLUIRenderer : public UIRenderer {
public:
    GLUIRenderer();
    ~GLUIRenderer() override;

    /// False when the shaders failed to build; the renderer then draws nothing.
    bool Ok() const;

    void BeginFrame(Vec2 screenSize, const FontAtlas& fonts, const SpriteAtlas& sprites) override;
    void DrawCanvas(uint64_t canvasId, const UIMesh& mesh) override;
    void EndFrame() override;

    int drawCallsLastFrame() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
