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
    bool shadow = false;  // blob shadows: drawn with a depth offset
    bool blended = false; // alpha-blended: a see-through material, or renderers whose tint alpha is below 1
    std::vector<InstanceData> instances;

    /// A see-through solid (not a blob shadow): drawn after everything opaque and every shadow, with a depth
    /// pass of its own first, so that only its nearest surface is blended over what lies behind.
    bool SeeThroughSolid() const { return blended && !shadow; }
};

class RenderList {
public:
    /// Culls and batches everything the camera sees; adds what it found to stats.
    void Build(const Camera& camera, RenderStats& stats);
    /// Batches in draw order: opaque by queue, then shadows, then see-through by queue. A renderer whose
    /// tint alpha is below 1 counts as see-through (in the transparent queue) whatever its material.
    const std::vector<RenderBatch*>& batches() const { return _sorted; }

private:
    struct Key {
        const void* mesh;
        const void* material;
        bool blended;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            return (std::hash<const void*>()(k.mesh) * 31u ^ std::hash<const void*>()(k.material)) + k.blended;
        }
    };
    RenderBatch& BatchFor(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material, bool blended);
    std::vector<std::unique_ptr<RenderBatch>> _pool; // reused across frames to keep instance storage
    size_t _used = 0;
    std::unordered_map<Key, RenderBatch*, KeyHash> _index;
    std::vector<RenderBatch*> _sorted;
};

} // namespace engine
