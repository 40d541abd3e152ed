#include "engine/render/NullRenderer.h"

#include <algorithm>
#include <vector>

#include "engine/render/Camera.h"

namespace engine {

void NullRenderer::RenderFrame()
{
    _stats = {};
    std::vector<Camera*> cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras)
        RenderCamera(*c);
}

void NullRenderer::RenderCamera(Camera& camera)
{
    ++_stats.cameras;
    _list.Build(camera, _stats);
}

} // namespace engine
