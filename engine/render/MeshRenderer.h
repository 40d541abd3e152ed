#pragma once
// Draws a mesh with a material at its object's transform. Renderers that share mesh and material are drawn
// together in one instanced batch.

#include <memory>

#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshAnimationPlayer;

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat) : mesh(std::move(m)), material(std::move(mat))
    {
    }

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    // Per-renderer colour on top of the material's, costs no extra batch. Its alpha multiplies the material's
    // (the product is clamped to 1); below 1 the renderer is drawn blended, after everything opaque.
    Color tint = Color::White();
    bool blobShadow = false;        // a dark translucent disc on the ground under the object
    float blobShadowRadius = 0.5f;  // world units, before the object's scale
    float blobShadowHeight = 0.02f; // world y of the disc, just above a ground at y = 0

    /// World-space bounds of the mesh at the current transform (over every baked frame).
    Bounds worldBounds() const;
    /// The baked frame to draw this frame (0 when there is no player or the mesh is not animated).
    int CurrentFrame() const;
    /// Frames rendered by a camera that saw this renderer last (culling bookkeeping).
    int64_t lastVisibleFrame() const { return _lastVisibleFrame; }

    static const std::vector<MeshRenderer*>& All() { return RenderRegistry<MeshRenderer>::All(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderRegistry<MeshRenderer>;
    friend class MeshAnimationPlayer;
    friend class RenderList;
    int _registrySlot = -1;
    MeshAnimationPlayer* _player = nullptr; // same object; the player clears it when it goes
    int64_t _lastVisibleFrame = -1;
};

} // namespace engine
