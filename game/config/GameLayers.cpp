#include "game/config/GameLayers.h"

#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/LayerMask.h"

namespace game {

void RegisterGameLayers()
{
    engine::LayerMask::SetLayerName(Layers::kMinion, "Minion");
    engine::LayerMask::SetLayerName(Layers::kMinionTeamNeutral, "MinionTeam_Neutral");
    engine::LayerMask::SetLayerName(Layers::kObstacle, "Obstacle");
    engine::LayerMask::SetLayerName(Layers::kTransparentObject, "TransparentObject");
    engine::LayerMask::SetLayerName(Layers::kKatamariBall, "KatamariBall");
    engine::LayerMask::SetLayerName(Layers::kUIModel, "UIModel");
    engine::LayerMask::SetLayerName(Layers::kKatamari, "Katamari");
}

engine::LayerCollisionMatrix GameCollisionMatrix()
{
    engine::LayerCollisionMatrix m;
    m.SetCollision(Layers::kMinionTeamNeutral, Layers::kMinionTeamNeutral, false);
    m.SetCollision(Layers::kMinionTeamNeutral, Layers::kObstacle, false);
    m.SetCollision(Layers::kMinionTeamNeutral, Layers::kTransparentObject, false);
    m.SetCollision(Layers::kKatamariBall, Layers::kObstacle, false);
    m.SetCollision(Layers::kKatamariBall, Layers::kTransparentObject, false);
    return m;
}

} // namespace game
