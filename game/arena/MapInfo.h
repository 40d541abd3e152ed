#pragma once
// The per-map data of a loaded map: its visible root, the parent for crowds, leader start points,
// interest points and neutral areas. Built from the map's MapData by the maps manager.

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/arena/MapData.h"

namespace game {

/// A leader start point.
class Spawner : public engine::Component {
public:
    int Direction = 0; // 0..3
};

class MapInfo : public engine::Component {
public:
    engine::GameObject* Map = nullptr;           // the visible root
    engine::GameObject* MinionContent = nullptr; // parent of leaders, crowns, first neutrals
    std::vector<Spawner*> Spawners;
    std::vector<engine::Transform*> InterestPoints; // each node and every node below it is a point
    std::vector<engine::Transform*> BotSpawns;      // each node and below: a disc, diameter = x scale
    MapData data;                                   // the authored map this instance was built from
};

} // namespace game
