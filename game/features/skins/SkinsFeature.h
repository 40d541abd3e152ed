#pragma once
// Skins as a feature. The catalogue, the inventory and its model pools live a floor below the crowd
// (game/skins/), since every member, leader and team colour reads them; this feature hands the inventory what
// it needs of the match (the total population), re-dresses an opponent through the team registry when the player
// takes its skin, adds the home screen's population hand-over to the home chain, and owns the process's
// SkinUnlocker, whose waiting announcements outlive every load of the game scene.

#include <memory>

#include "game/match/Feature.h"

namespace game {

std::unique_ptr<Feature> MakeSkinsFeature();

} // namespace game
