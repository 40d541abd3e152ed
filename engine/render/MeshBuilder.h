#pragma once
// Builds flat-shaded meshes from simple parts. Every face gets its own vertices with the face's normal, which
// is what gives the game its faceted low-poly look. Parts are placed through the builder's current matrix.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshBuilder {
public:
    enum Face : uint32_t { kPosX = 1, kNegX = 2, kPosY = 4, kNegY = 8, kPosZ = 16, kNegZ = 32, kAllFaces = 63 };

    Color color = Color::White();
    Mat4 matrix; // applied to every point added after it is set

    /// A triangle facing the side its points wind clockwise from (the world is left-handed).
    void Triangle(Vec3 a, Vec3 b, Vec3 c);
    /// A triangle turned, if needed, so that its front faces the outward direction.
    void TriangleFacing(Vec3 a, Vec3 b, Vec3 c, Vec3 outward);
    void QuadFacing(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward);
    void Box(Vec3 lo, Vec3 hi, uint32_t faces = kAllFaces);
    /// An n-sided prism along y from y0 to y1 around (cx, cz); caps optional.
    void Prism(float cx, float cz, float radius, float y0, float y1, int sides, bool bottomCap, bool topCap,
               float topRadius = -1);
    /// A flat n-gon in the xz plane facing +y.
    void Disc(Vec3 center, float radius, int sides);

    int vertexCount() const { return static_cast<int>(_mesh->vertices.size()); }
    /// Hands over the mesh (bounds computed) and starts a new one.
    std::shared_ptr<Mesh> Finish(std::string name);
    Mesh& mesh() { return *_mesh; }

private:
    void Emit(Vec3 a, Vec3 b, Vec3 c);
    std::shared_ptr<Mesh> _mesh = std::make_shared<Mesh>();
};

} // namespace engine
