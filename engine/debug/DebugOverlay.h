#pragma once
// The debug overlay of the game window: the navigation mesh (translucent triangles just above the ground, with
// their edges) and the outline of every 2D collider, coloured by layer, triggers paler. Hidden at start; the
// window toggles it with a key. Main thread only.

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class DebugDraw;
class NavMesh;
class NavWorld;
class PhysicsWorld2D;

class DebugOverlay {
public:
    static void Toggle() { SetVisible(!_visible); }
    static void SetVisible(bool visible) { _visible = visible; }
    static bool IsVisible() { return _visible; }

    /// The per-frame hook, called before the frame is rendered: clears DebugDraw::Main() and, while visible,
    /// fills it from nav's current mesh (nav may be null) and the current 2D physics world.
    static void Update(NavWorld* nav);
    /// Adds the overlay for this mesh and world (either may be null) to draw; what Update does when visible.
    static void Build(DebugDraw& draw, const NavMesh* mesh, const PhysicsWorld2D* physics);

    /// The colour a collider is outlined in.
    static Color ColliderColor(int layer, bool trigger);
    /// The outline colour of a layer's colliders; layers the game did not colour are blue.
    static void SetLayerColor(int layer, Color color);

    static constexpr float kNavHeight = 0.05f;     // world y of the navmesh triangles, over the ground at 0
    static constexpr float kColliderHeight = 0.1f; // world y of the collider outlines
    static inline const Color kNavFill{0.1f, 0.6f, 1.0f, 0.3f};
    static inline const Color kNavEdge{0.6f, 0.9f, 1.0f, 0.8f};

private:
    static inline bool _visible = false;
    static inline const Color kDefaultCollider{0.3f, 0.6f, 1.0f};
    static std::array<Color, LayerMask::kLayerCount>& LayerColors();
};

} // namespace engine
