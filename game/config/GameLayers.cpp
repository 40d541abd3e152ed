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
    // Crowd bodies read their stays only against the katamari (MinionBase::OnCollisionStay2D and
    // OnTriggerStay2D): with each other and with walls, where thousands touch every step, they go untold.
    for (int crowd : {Layers::kMinion, Layers::kMinionTeamNeutral})
        for (int other : {Layers::kMinion, Layers::kMinionTeamNeutral, Layers::kObstacle, Layers::kTransparentObject})
            m.SetStaysReported(crowd, other, false);
    // A big crowd leaning on a building or the map's border would otherwise press its front rows into it.
    for (int wall : {Layers::kObstacle, Layers::kTransparentObject})
        m.SetHeldOut(Layers::kMinion, wall, true);
    return m;
}

} // namespace game
