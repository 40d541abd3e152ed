#pragma once
// The game's physics layers and which of them collide. Fixed indices, so that masks such as "layers 0 to 3" (15)
// mean the same thing everywhere:
//   0 "Default"  1 "Minion"  2 "MinionTeam_Neutral"  3 "Obstacle"  4 "TransparentObject"  5 "KatamariBall"
//   6 "UIModel" (models that only their own camera draws into a render texture, such as the referee)
//   30 "Katamari" (the katamari ball's colliders; contacts with the ball are recognised by this index)
// Both crowd layers sit inside mask 15 on purpose: the opponents' look-ahead queries that mask and acts only on
// crowd hits.

namespace engine {
class LayerCollisionMatrix;
}

namespace game {

struct Layers {
    static constexpr int kDefault = 0;
    static constexpr int kMinion = 1;
    static constexpr int kMinionTeamNeutral = 2;
    static constexpr int kObstacle = 3;
    static constexpr int kTransparentObject = 4;
    static constexpr int kKatamariBall = 5;
    static constexpr int kUIModel = 6;
    static constexpr int kKatamari = 30;
};

/// Names the layers above with the engine. Called by the game host before any scene is built; harmless twice.
void RegisterGameLayers();

/// Everything collides except:
///   - neutral pedestrians with each other, with obstacles and with see-through buildings: they are kinematic
///     and walk their paths through each other; Box2D would drop those pairs anyway, the entries keep it so if
///     one is ever made dynamic;
///   - the "KatamariBall" trigger with obstacles and see-through buildings: the ball's trigger only counts bodies
///     and coins, a building inside it is not news.
/// Crowd members collide with each other, with neutrals (whose triggers make them join), with obstacles and with
/// the katamari ball on layer 30.
engine::LayerCollisionMatrix GameCollisionMatrix();

} // namespace game
