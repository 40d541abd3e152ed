/*
 * Keeps the renderer in the registry only while it is enabled, and works out its bounds and
 * animation frame from the current mesh.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshAnimationPlayer.h"
#include "engine/scene/GameObject.h"

namespace engine {

void MeshRenderer::OnEnable() { RenderRegistry<MeshRenderer>::Add(this, _registrySlot); }

void MeshRenderer::OnDisable() { RenderRegistry<MeshRenderer>::Remove(this, _registrySlot); }

Bounds MeshRenderer::worldBounds() const
{
    if (!mesh)
        return {transform().position(), {}};
    return mesh->bounds().Transformed(transform().localToWorldMatrix());
}

int MeshRenderer::CurrentFrame() const
{
    if (!_player || !mesh || !mesh->animated())
        return 0;
    // The mesh can be replaced at any time, so a frame number outside its range falls back to
    // frame 0.
    int f = _player->CurrentFrame();
    return f >= 0 && f < mesh->frameCount() ? f : 0;
}

} // namespace engine
