#pragma once
// One camera's draw list: the renderers that pass culling, grouped into batches of the same mesh and
// material with one instance record each, sorted into draw order. Both renderers build it; only the GL one
// sends it to the GPU.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderStats.h"

namespace engine {

class Camera;

/// Per-instance data as the GPU reads it: model matrix (column-major), colour, baked frame.
struct InstanceData {
    float model[16];
    float color[4];
    float frame;
};

struct RenderBatch {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool shadow = false; // blob shadows: drawn with a depth offset
    std::vector<InstanceData> instances;
};

class RenderList {
public:
    /// Culls and batches everything the camera sees; adds what it found to stats.
    void Build(const Camera& camera, RenderStats& stats);
    /// Batches in draw order: opaque by queue, then shadows, then transparent by queue.
    const std::vector<RenderBatch*>& batches() const { return _sorted; }

private:
    RenderBatch& BatchFor(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material);
    struct KeyHash {
        size_t operator()(const std::pair<const void*, const void*>& k) const
        {
            return std::hash<const void*>()(k.first) * 31u ^ std::hash<const void*>()(k.second);
        }
    };
    std::vector<std::unique_ptr<RenderBatch>> _pool; // reused across frames to keep instance storage
    size_t _used = 0;
    std::unordered_map<std::pair<const void*, const void*>, RenderBatch*, KeyHash> _index;
    std::vector<RenderBatch*> _sorted;
};

} // namespace engine
