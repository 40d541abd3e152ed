/*
 * Looks up baked animations and turns a time into a frame, and keeps a mesh's bounds and version
 * in step with its vertices.
 */
#include "engine/render/Mesh.h"

#include <cmath>

namespace engine {

int MeshAnimation::FrameAt(float t) const
{
    if (frameCount <= 1 || length <= 0)
        return firstFrame;
    float phase = t / length;
    // Subtracting the floor wraps negative times too: t = -0.25 with length 1 gives 0.75, which is
    // frame 6 of 8.
    phase -= std::floor(phase);
    int f = static_cast<int>(phase * static_cast<float>(frameCount));
    // A tiny negative time can round up to a phase of exactly 1, one frame past the end.
    if (f >= frameCount)
        f = frameCount - 1;
    if (f < 0)
        f = 0;
    return firstFrame + f;
}

int Mesh::frameCount() const
{
    if (frameVertexCount <= 0)
        return 1;
    // 300 vertices at 100 per frame make 3 frames; an incomplete last frame is not counted.
    return static_cast<int>(vertices.size()) / frameVertexCount;
}

const MeshAnimation* Mesh::FindAnimation(const std::string& animationName) const
{
    int i = AnimationIndex(animationName);
    return i < 0 ? nullptr : &animations[static_cast<size_t>(i)];
}

int Mesh::AnimationIndex(const std::string& animationName) const
{
    for (size_t i = 0; i < animations.size(); ++i)
        if (animations[i].name == animationName)
            return static_cast<int>(i);
    return -1;
}

void Mesh::RecalculateBounds()
{
    if (vertices.empty()) {
        _bounds = {};
    } else {
        Vec3 lo = vertices[0].position, hi = lo;
        for (const Vertex& v : vertices) {
            lo = {std::fmin(lo.x, v.position.x), std::fmin(lo.y, v.position.y), std::fmin(lo.z, v.position.z)};
            hi = {std::fmax(hi.x, v.position.x), std::fmax(hi.y, v.position.y), std::fmax(hi.z, v.position.z)};
        }
        _bounds = Bounds::FromMinMax(lo, hi);
    }
    // Raised for an emptied mesh too, so that its change is noticed as well.
    ++_version;
}

} // namespace engine
