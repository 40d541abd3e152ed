/*
 * Rebuilds the overlay each frame: Update clears the main DebugDraw and, while visible, adds
 * navmesh triangles from a cache and collider outlines gathered afresh from the physics world.
 * Build bypasses the cache and takes triangles straight from the mesh it is given.
 */
#include "engine/debug/DebugOverlay.h"

#include <array>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/render/DebugDraw.h"

namespace engine {
namespace {

// The navmesh changes once per map; its triangles are kept for the mesh they came from.
struct NavCache {
    // Weak, so the cache does not keep a mesh alive once its owners drop it.
    std::weak_ptr<const NavMesh> mesh;
    std::vector<std::array<Vec2, 3>> triangles;
};

NavCache& Cache()
{
    static NavCache cache;
    return cache;
}

Vec3 At(Vec2 p, float height) { return {p.x, height, p.y}; }

void AddNavMesh(DebugDraw& draw, const std::vector<std::array<Vec2, 3>>& triangles)
{
    for (const auto& t : triangles) {
        draw.AddTriangle(At(t[0], DebugOverlay::kNavHeight), At(t[1], DebugOverlay::kNavHeight),
                         At(t[2], DebugOverlay::kNavHeight), DebugOverlay::kNavFill);
        // Edges a hair higher, so the fill never hides them.
        for (int k = 0; k < 3; ++k)
            draw.AddLine(At(t[k], DebugOverlay::kNavHeight + 0.01f),
                         At(t[(k + 1) % 3], DebugOverlay::kNavHeight + 0.01f), DebugOverlay::kNavEdge);
    }
}

} // namespace

void DebugOverlay::SetLayerColor(int layer, Color color)
{
    if (layer >= 0 && layer < LayerMask::kLayerCount)
        LayerColors()[static_cast<size_t>(layer)] = color;
}

Color DebugOverlay::ColliderColor(int layer, bool trigger)
{
    const Color c =
        layer >= 0 && layer < LayerMask::kLayerCount ? LayerColors()[static_cast<size_t>(layer)] : kDefaultCollider;
    // Halfway to pale yellow: the default (0.3, 0.6, 1) becomes (0.65, 0.8, 0.7).
    return trigger ? Color::Lerp(c, Color(1, 1, 0.4f), 0.5f) : c;
}

std::array<Color, LayerMask::kLayerCount>& DebugOverlay::LayerColors()
{
    static std::array<Color, LayerMask::kLayerCount> colors = [] {
        std::array<Color, LayerMask::kLayerCount> all;
        all.fill(kDefaultCollider);
        return all;
    }();
    return colors;
}

void DebugOverlay::Build(DebugDraw& draw, const NavMesh* mesh, const PhysicsWorld2D* physics)
{
    if (mesh)
        AddNavMesh(draw, mesh->Triangles());
    if (!physics)
        return;
    std::vector<Vec2> points;
    std::vector<PhysicsWorld2D::ColliderOutline> outlines;
    physics->ColliderOutlines(points, outlines);
    for (const auto& o : outlines) {
        const Color color = ColliderColor(o.layer, o.trigger);
        for (int k = 0; k < o.count; ++k)
            draw.AddLine(At(points[static_cast<size_t>(o.first + k)], kColliderHeight),
                         At(points[static_cast<size_t>(o.first + (k + 1) % o.count)], kColliderHeight), color);
    }
}

void DebugOverlay::Update(NavWorld* nav)
{
    DebugDraw& draw = DebugDraw::Main();
    // Cleared before the visibility test, so hiding the overlay also removes what the last visible
    // frame drew.
    draw.Clear();
    if (!_visible)
        return;
    NavCache& cache = Cache();
    std::shared_ptr<const NavMesh> mesh = nav ? nav->CurrentMesh() : nullptr;
    // An expired entry locks to null, so a new mesh that reuses the old address still counts as
    // different.
    if (mesh != cache.mesh.lock()) {
        cache.mesh = mesh;
        cache.triangles = mesh ? mesh->Triangles() : std::vector<std::array<Vec2, 3>>{};
    }
    if (mesh)
        AddNavMesh(draw, cache.triangles);
    // The mesh is null here because its cached triangles are already added; passing it would draw
    // them twice.
    Build(draw, nullptr, PhysicsWorld2D::Current());
}

} // namespace engine
