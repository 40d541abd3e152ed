#pragma once
// The start magnet (game/features/start_magnet/StartMagnet.h) as a feature: it hands the upgrade economy the
// magnet's template and starts the magnet in the match's start chain.

#include <memory>

#include "game/match/Feature.h"

namespace game {

std::unique_ptr<Feature> MakeStartMagnetFeature();

} // namespace game
