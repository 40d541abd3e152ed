/*
 * Builds triangle lists grouped by texture and cuts them to half-planes. Every shape added here
 * ends in AddTriangle, which extends vertices and runs together, so the run ranges stay contiguous
 * and in drawing order. Clipping rebuilds the whole mesh through the same path: ClipHalfPlane
 * sends each triangle through ClipPolygon and fans what is left. The quad at the end supplies the
 * half-planes for that clipping and uses the same inequality for its point test, so drawing and
 * hit testing agree on what is inside.
 */
#include "engine/ui/UIMesh.h"

#include <cmath>

namespace engine {
namespace {

UIVertex LerpVertex(const UIVertex& a, const UIVertex& b, float t)
{
    return {Vec2::Lerp(a.position, b.position, t), Vec2::Lerp(a.uv, b.uv, t), Color::Lerp(a.color, b.color, t)};
}

} // namespace

void UIMesh::AddTriangle(TextureKey texture, const UIVertex& v0, const UIVertex& v1, const UIVertex& v2)
{
    // Only the last run is checked: textures A, B, A give three runs, because joining the third to
    // the first would draw it under B.
    if (runs.empty() || !(runs.back().texture == texture))
        runs.push_back({texture, static_cast<uint32_t>(vertices.size()), 0});
    vertices.push_back(v0);
    vertices.push_back(v1);
    vertices.push_back(v2);
    runs.back().count += 3;
}

void UIMesh::AddQuad(TextureKey texture, Rect pos, Rect uv, Color color)
{
    UIVertex v00{{pos.xMin(), pos.yMin()}, {uv.xMin(), uv.yMin()}, color};
    UIVertex v10{{pos.xMax(), pos.yMin()}, {uv.xMax(), uv.yMin()}, color};
    UIVertex v11{{pos.xMax(), pos.yMax()}, {uv.xMax(), uv.yMax()}, color};
    UIVertex v01{{pos.xMin(), pos.yMax()}, {uv.xMin(), uv.yMax()}, color};
    AddTriangle(texture, v00, v10, v11);
    AddTriangle(texture, v00, v11, v01);
}

void UIMesh::AddPolygon(TextureKey texture, const std::vector<UIVertex>& polygon)
{
    // A polygon of n vertices gives n - 2 triangles; fewer than three vertices, as after a full
    // clip, add nothing.
    for (size_t i = 2; i < polygon.size(); ++i)
        AddTriangle(texture, polygon[0], polygon[i - 1], polygon[i]);
}

void UIMesh::AppendTinted(const UIMesh& other, Vec2 offset, Color color, bool useVertexAlpha)
{
    for (const UIDrawRun& run : other.runs) {
        for (uint32_t i = run.first; i + 2 < run.first + run.count; i += 3) {
            UIVertex v[3];
            for (int k = 0; k < 3; ++k) {
                v[k] = other.vertices[i + static_cast<uint32_t>(k)];
                v[k].position += offset;
                float a = useVertexAlpha ? color.a * v[k].color.a : color.a;
                v[k].color = {color.r, color.g, color.b, a};
            }
            AddTriangle(run.texture, v[0], v[1], v[2]);
        }
    }
}

void UIMesh::Append(const UIMesh& other)
{
    for (const UIDrawRun& run : other.runs)
        for (uint32_t i = run.first; i + 2 < run.first + run.count; i += 3)
            AddTriangle(run.texture, other.vertices[i], other.vertices[i + 1], other.vertices[i + 2]);
}

void UIMesh::ClipHalfPlane(Vec2 normal, float offset)
{
    UIMesh out;
    out.vertices.reserve(vertices.size());
    std::vector<UIVertex> polygon, scratch;
    for (const UIDrawRun& run : runs) {
        for (uint32_t i = run.first; i + 2 < run.first + run.count; i += 3) {
            polygon.assign(vertices.begin() + i, vertices.begin() + i + 3);
            ClipPolygon(polygon, normal, offset, scratch);
            out.AddPolygon(run.texture, polygon);
        }
    }
    *this = std::move(out);
}

void ClipPolygon(std::vector<UIVertex>& polygon, Vec2 normal, float offset, std::vector<UIVertex>& scratch)
{
    if (polygon.empty())
        return;
    scratch.clear();
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const UIVertex& a = polygon[i];
        const UIVertex& b = polygon[(i + 1) % n];
        float da = Vec2::Dot(normal, a.position) - offset;
        float db = Vec2::Dot(normal, b.position) - offset;
        if (da >= 0)
            scratch.push_back(a);
        // The edge crosses the line. With da = 3 and db = -1, t is 3 / 4, three quarters of the
        // way to b; the differing signs keep da - db from being zero.
        if ((da >= 0) != (db >= 0))
            scratch.push_back(LerpVertex(a, b, da / (da - db)));
    }
    polygon.swap(scratch);
    if (polygon.size() < 3)
        polygon.clear();
}

bool ScreenQuad::Edges(Vec2 normals[4], float offsets[4]) const
{
    float area = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 a = corners[i], b = corners[(i + 1) % 4];
        area += a.x * b.y - b.x * a.y;
    }
    if (std::fabs(area) < 1e-6f)
        return false;
    // The sum is twice the signed area, so its sign gives the winding. For (0,0), (1,0), (1,1),
    // (0,1) it is 2, and the first edge gets normal (0,1) and offset 0: inside is y >= 0.
    const float sign = area > 0 ? 1.0f : -1.0f;
    for (int i = 0; i < 4; ++i) {
        Vec2 a = corners[i], b = corners[(i + 1) % 4];
        Vec2 e = b - a;
        // With a positive signed area the interior lies to the left of each edge.
        normals[i] = Vec2{-e.y, e.x} * sign;
        offsets[i] = Vec2::Dot(normals[i], a);
    }
    return true;
}

bool ScreenQuad::Contains(Vec2 p) const
{
    Vec2 normals[4];
    float offsets[4];
    if (!Edges(normals, offsets))
        return false;
    // A point exactly on an edge is inside.
    for (int i = 0; i < 4; ++i)
        if (Vec2::Dot(normals[i], p) < offsets[i])
            return false;
    return true;
}

} // namespace engine
