#pragma once
// Triangle mesh data on the CPU. A baked-animation mesh keeps all its frames in one vertex list, frame after
// frame, each frame with the same vertex count; the index list is shared by every frame.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

struct Vertex {
    Vec3 position;
    Vec3 normal{0, 1, 0};
    Color color;
};

/// A named moment of a baked cycle (a beat, a footfall) that whoever plays it can act on.
struct AnimationEvent {
    float time = 0; // seconds into the cycle at speed 1
    std::string name;
};

/// One baked cycle (walk, run, idle...) inside a mesh's frames.
struct MeshAnimation {
    std::string name;
    int firstFrame = 0;
    int frameCount = 1;
    float length = 1;                   // seconds for one cycle at speed 1
    float playbackSpeed = 1;            // the animation's own factor, multiplied with the clock's speed
    std::vector<AnimationEvent> events; // in ascending time
    /// Frame index (into the mesh's frames) shown at time t seconds into the cycle; wraps around.
    int FrameAt(float t) const;
};

class Mesh {
public:
    std::string name;
    std::vector<Vertex> vertices; // frameCount() * frameVertexCount entries for a baked mesh
    std::vector<uint32_t> indices;
    int frameVertexCount = 0; // 0: not baked, every vertex belongs to the one frame
    std::vector<MeshAnimation> animations;
    /// A cheaper stand-in (static, no blob shadow) drawn instead while the mesh shows fewer pixels tall than
    /// RenderSettings::lowDetailBelowPixels; null: always this mesh.
    std::shared_ptr<Mesh> lowDetail;

    int frameCount() const;
    bool animated() const { return frameVertexCount > 0 && frameCount() > 1; }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    const MeshAnimation* FindAnimation(const std::string& animationName) const;
    int AnimationIndex(const std::string& animationName) const;

    /// Local bounds over every frame; computed by RecalculateBounds.
    const Bounds& bounds() const { return _bounds; }
    /// Call after changing vertices: refreshes bounds and tells the GPU cache to upload again.
    void RecalculateBounds();
    uint32_t version() const { return _version; }

private:
    Bounds _bounds;
    uint32_t _version = 1;
};

} // namespace engine
