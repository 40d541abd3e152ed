#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// A finished, immutable walkable mesh. Made by NavMeshBuilder on any thread, then shared with a NavWorld.
class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    int PolygonCount() const;
    Vec2 BoundsMin() const;
    Vec2 BoundsMax() const;
    /// The walkable polygons split into triangles, in the ground plane; for debug views and tools.
    std::vector<std::array<Vec2, 3>> Triangles() const;

    struct Impl; // Detour's data, private to engine/nav
    const Impl& GetImpl() const { return *_impl; }

private:
    friend class NavMeshBuilder;
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
