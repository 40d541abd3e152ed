#pragma once
// The look of a team: the generic body recoloured (IsBaseMesh), and the colours the interface uses for it.
// Teams wear copies handed out by the inventory; nothing changes the authored records at run time.

#include <string>

#include "engine/core/Math.h"

namespace game {

struct Skin {
    std::string Id;
    bool IsBaseMesh = true;      // the generic crowd body tinted with MeshColor; false: a model of its own
    engine::Color MeshColor;     // tint of the generic body; also the join effect's colour for the player
    engine::Color UITextColor;   // the team's colour in the interface (rankings, floating texts, effects)
    engine::Color UIShadowColor; // shadow of floating texts
};

} // namespace game
