#pragma once
// The katamari ball (KatamariBall.h) and the solver's iterations around it (KatamariSolver.h) as a feature:
// the match launches and ends the mode (GameManager::LaunchKatamari, CancelKatamari); the feature listens.

#include <memory>

#include "game/match/Feature.h"

namespace game {

std::unique_ptr<Feature> MakeKatamariFeature();

} // namespace game
