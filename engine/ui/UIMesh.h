#pragma once
// Triangles of one graphic (in its own space) or of a whole canvas (in screen space), grouped into runs that
// sample one texture each. Runs keep drawing order: consecutive triangles with the same texture share a run.

#include <cstdint>
#include <vector>

#include "engine/ui/UIGeometry.h"

namespace engine {

struct UIDrawRun {
    TextureKey texture;
    uint32_t first = 0; // first vertex
    uint32_t count = 0; // vertices, a multiple of 3
};

class UIMesh {
public:
    std::vector<UIVertex> vertices;
    std::vector<UIDrawRun> runs;

    void Clear()
    {
        vertices.clear();
        runs.clear();
    }
    bool Empty() const { return vertices.empty(); }

    void AddTriangle(TextureKey texture, const UIVertex& v0, const UIVertex& v1, const UIVertex& v2);
    /// Axis-aligned quad: pos and uv rectangles; uvRect's y runs with pos's y.
    void AddQuad(TextureKey texture, Rect pos, Rect uv, Color color);
    /// Convex polygon as a fan around its first vertex.
    void AddPolygon(TextureKey texture, const std::vector<UIVertex>& polygon);
    /// Appends other's triangles with every position moved by offset and every colour replaced by
    /// color (its alpha multiplied by the vertex alpha when useVertexAlpha).
    void AppendTinted(const UIMesh& other, Vec2 offset, Color color, bool useVertexAlpha);
    void Append(const UIMesh& other);

    /// Keeps only the part of every triangle on the inner side of the line dot(normal, p) >= offset,
    /// interpolating uvs and colours along cut edges.
    void ClipHalfPlane(Vec2 normal, float offset);
};

/// Sutherland-Hodgman against one half-plane, dot(normal, p) >= offset. Works on convex polygons in place.
void ClipPolygon(std::vector<UIVertex>& polygon, Vec2 normal, float offset, std::vector<UIVertex>& scratch);

/// A convex quad in screen space (corners in order around it) used for masks and hit tests.
struct ScreenQuad {
    Vec2 corners[4];
    /// Inner half-planes of the quad's edges, whatever the winding; false when the quad has no area.
    bool Edges(Vec2 normals[4], float offsets[4]) const;
    bool Contains(Vec2 p) const;
};

} // namespace engine
