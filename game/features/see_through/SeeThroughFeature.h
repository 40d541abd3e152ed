#pragma once
// See-through buildings (TransparencyManager.h) as a feature: the manager and its two materials.

#include <memory>

#include "game/match/Feature.h"

namespace game {

std::unique_ptr<Feature> MakeSeeThroughFeature();

} // namespace game
