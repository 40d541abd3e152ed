#pragma once
// Scatters random box obstacles over an arena when it is created, for a map that carries one. The boxes are
// made from a template and kept off every collider tagged "Obstacle" or "Minion"; when no free spot turns up
// in ten tries a box is left out, so a crowded arena gets fewer than nbObstacle. The ranges suit an arena of
// 340 by 340 units around the origin.

#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace game {

class MapManager : public engine::Component {
public:
    static constexpr int kAttempts = 10;

    using Factory = std::function<engine::GameObject&(engine::Scene&)>;
    /// Scene references, wired by whoever builds the map.
    struct EditorReferences {
        Factory ObstaclePrefab;                          // a unit box with its colliders, tagged "Obstacle"
        engine::Ref<engine::GameObject> ObstacleContent; // parent of the boxes
    } references;

    int nbObstacle = 200;

    /// Builds the field (once; draws from the engine's random stream).
    void Start() override;
    int PlacedCount() const { return _placed; }

private:
    int _placed = 0;
};

} // namespace game
