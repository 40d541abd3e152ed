#include "engine/nav/NavMesh.h"

#include "engine/nav/NavMeshImpl.h"

namespace engine {

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
NavMesh::~NavMesh() = default;

int NavMesh::PolygonCount() const { return _impl->polygonCount; }
Vec2 NavMesh::BoundsMin() const { return _impl->boundsMin; }
Vec2 NavMesh::BoundsMax() const { return _impl->boundsMax; }

std::vector<std::array<Vec2, 3>> NavMesh::Triangles() const
{
    std::vector<std::array<Vec2, 3>> out;
    const dtNavMesh* mesh = _impl->mesh;
    if (!mesh)
        return out;
    // Detour's polygons are convex, so a fan from the first corner covers each exactly. Detour is y-up: a
    // vertex (x, y, z) is the plane point (x, z).
    for (int t = 0; t < mesh->getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh->getTile(t);
        if (!tile || !tile->header)
            continue;
        auto corner = [&](unsigned short v) {
            const float* p = &tile->verts[static_cast<size_t>(v) * 3];
            return Vec2{p[0], p[2]};
        };
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            if (poly.getType() != DT_POLYTYPE_GROUND)
                continue;
            for (int k = 2; k < poly.vertCount; ++k)
                out.push_back({corner(poly.verts[0]), corner(poly.verts[k - 1]), corner(poly.verts[k])});
        }
    }
    return out;
}

} // namespace engine
