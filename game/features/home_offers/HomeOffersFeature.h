#pragma once
// The home screen's offers (HomeOffers) as a feature: they are built on the home screen's offers layer, look
// for their video and open the offline earnings when the home screen shows (the home chain), and pay the
// offline earnings plainly when the match starts while the panel still waits (the start chain).

#include <memory>

#include "game/match/Feature.h"

namespace game {

std::unique_ptr<Feature> MakeHomeOffersFeature();

} // namespace game
