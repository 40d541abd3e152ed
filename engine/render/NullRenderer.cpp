/*
 * Does the per-camera work of a frame, building the render list and counting, without drawing.
 * RenderFrame clears the counts; RenderCamera called alone adds to them.
 */
#include "engine/render/NullRenderer.h"

#include <algorithm>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

namespace engine {

void NullRenderer::RenderFrame()
{
    _stats = {};
    // A sorted copy; cameras of equal depth keep their order.
    std::vector<Camera*> cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras)
        RenderCamera(*c);
}

void NullRenderer::RenderCamera(Camera& camera)
{
    ++_stats.cameras;
    const int visibleBefore = _stats.visible;
    _list.Build(camera, _stats);
    // The counts run across cameras, so the difference is this camera's share.
    if (camera.targetTexture)
        camera.targetTexture->NoteRendered(_stats.visible - visibleBefore);
}

} // namespace engine
