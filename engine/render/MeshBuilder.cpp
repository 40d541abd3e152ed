/*
 * Builds flat-shaded meshes triangle by triangle. Every shape ends in Emit, which places the
 * points with the current matrix and gives them the current colour, so both must be set before a
 * part is added. Most shapes go through TriangleFacing, which corrects the winding and so lets
 * them list corners in either direction. Finish hands the mesh over and resets the builder.
 */
#include "engine/render/MeshBuilder.h"

#include <cmath>

namespace engine {

void MeshBuilder::Emit(Vec3 a, Vec3 b, Vec3 c)
{
    Vec3 pa = matrix.MultiplyPoint(a), pb = matrix.MultiplyPoint(b), pc = matrix.MultiplyPoint(c);
    // Taken from the placed points, so the normal fits the face even after uneven scaling. For
    // (0,0,0), (0,0,1), (1,0,0) it is (0,1,0).
    Vec3 n = Vec3::Cross(pb - pa, pc - pa).Normalized();
    auto base = static_cast<uint32_t>(_mesh->vertices.size());
    _mesh->vertices.push_back({pa, n, color});
    _mesh->vertices.push_back({pb, n, color});
    _mesh->vertices.push_back({pc, n, color});
    _mesh->indices.insert(_mesh->indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c) { Emit(a, b, c); }

void MeshBuilder::TriangleFacing(Vec3 a, Vec3 b, Vec3 c, Vec3 outward)
{
    // The test uses the points before the matrix is applied, so outward is given in that same
    // space. Swapping two corners reverses the front.
    if (Vec3::Dot(Vec3::Cross(b - a, c - a), outward) < 0)
        Emit(a, c, b);
    else
        Emit(a, b, c);
}

// Split along the a-c diagonal, so the corners must run around the edge in order.
void MeshBuilder::QuadFacing(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward)
{
    TriangleFacing(a, b, c, outward);
    TriangleFacing(a, c, d, outward);
}

void MeshBuilder::Box(Vec3 lo, Vec3 hi, uint32_t faces)
{
    // Corners 0 to 3 go around the low z side and 4 to 7 around the high z side in the same order.
    // A full box makes 6 * 2 * 3 = 36 vertices.
    const Vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                       {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    if (faces & kPosX)
        QuadFacing(p[1], p[2], p[6], p[5], {1, 0, 0});
    if (faces & kNegX)
        QuadFacing(p[0], p[4], p[7], p[3], {-1, 0, 0});
    if (faces & kPosY)
        QuadFacing(p[3], p[7], p[6], p[2], {0, 1, 0});
    if (faces & kNegY)
        QuadFacing(p[0], p[1], p[5], p[4], {0, -1, 0});
    if (faces & kPosZ)
        QuadFacing(p[4], p[5], p[6], p[7], {0, 0, 1});
    if (faces & kNegZ)
        QuadFacing(p[0], p[3], p[2], p[1], {0, 0, -1});
}

void MeshBuilder::Prism(float cx, float cz, float radius, float y0, float y1, int sides, bool bottomCap, bool topCap,
                        float topRadius)
{
    // Negative, the default, means straight sides; 0 makes a cone.
    if (topRadius < 0)
        topRadius = radius;
    auto at = [&](int i, float r, float y) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
        return Vec3{cx + std::cos(a) * r, y, cz + std::sin(a) * r};
    };
    for (int i = 0; i < sides; ++i) {
        // The direction halfway between the side's two edges: with 4 sides, side 0 faces 45
        // degrees.
        float mid = 2 * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
        Vec3 out{std::cos(mid), 0, std::sin(mid)};
        Vec3 a = at(i, radius, y0), b = at(i + 1, radius, y0);
        Vec3 c = at(i + 1, topRadius, y1), d = at(i, topRadius, y1);
        // At a cone's tip c and d coincide, so one triangle is enough and a second would have no
        // area. The top cap below is skipped for the same reason.
        if (topRadius <= 1e-6f)
            TriangleFacing(a, b, c, out);
        else
            QuadFacing(a, b, c, d, out);
    }
    Vec3 bottom{cx, y0, cz}, top{cx, y1, cz};
    for (int i = 0; i < sides; ++i) {
        if (bottomCap)
            TriangleFacing(bottom, at(i, radius, y0), at(i + 1, radius, y0), {0, -1, 0});
        if (topCap && topRadius > 1e-6f)
            TriangleFacing(top, at(i, topRadius, y1), at(i + 1, topRadius, y1), {0, 1, 0});
    }
}

void MeshBuilder::Disc(Vec3 center, float radius, int sides)
{
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
        float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        // Rising angles wind these corners to face down, so TriangleFacing swaps them to face up.
        TriangleFacing(center, center + Vec3{std::cos(a0) * radius, 0, std::sin(a0) * radius},
                       center + Vec3{std::cos(a1) * radius, 0, std::sin(a1) * radius}, {0, 1, 0});
    }
}

std::shared_ptr<Mesh> MeshBuilder::Finish(std::string name)
{
    auto m = std::move(_mesh);
    m->name = std::move(name);
    m->RecalculateBounds();
    // The move left _mesh null, and adding parts needs a mesh. References taken from mesh()
    // earlier still refer to the one handed over.
    _mesh = std::make_shared<Mesh>();
    matrix = Mat4::Identity();
    color = Color::White();
    return m;
}

} // namespace engine
