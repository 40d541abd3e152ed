#pragma once
// The results (ResultsController, the screens ResultsScreen builds) as a feature: it builds the classic
// results screen and the count-up panels on the game canvas's results layer, with their controller among the
// match's managers. UIManager switches to the screen and hands it the match's end through the
// IResultsScreens the controller publishes; without this feature a match is recorded and left at once.

#include <memory>

#include "game/match/Feature.h"

namespace game {

std::unique_ptr<Feature> MakeResultsFeature();

} // namespace game
