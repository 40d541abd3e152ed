/*
 * Gathers debug shapes as flat vertex lists ready for a single upload; they grow until Clear
 * empties them, and clearing keeps their capacity for the next frame.
 */
#include "engine/render/DebugDraw.h"

namespace engine {

DebugDraw& DebugDraw::Main()
{
    static DebugDraw main;
    return main;
}

void DebugDraw::AddLine(Vec3 a, Vec3 b, Color color)
{
    _lines.push_back({a, color});
    _lines.push_back({b, color});
}

void DebugDraw::AddTriangle(Vec3 a, Vec3 b, Vec3 c, Color color)
{
    _triangles.push_back({a, color});
    _triangles.push_back({b, color});
    _triangles.push_back({c, color});
}

void DebugDraw::Clear()
{
    _lines.clear();
    _triangles.clear();
}

} // namespace engine
