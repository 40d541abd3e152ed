#pragma once
// The skin service of the game scene until the full inventory (catalogue, unlocks, model pools) exists: every
// team wears a fixed base-body skin of its own colour. Team 1 is the player's.

#include <vector>

#include "engine/scene/Component.h"
#include "game/skins/Skin.h"

namespace game {

class Inventory : public engine::Singleton<Inventory> {
public:
    static constexpr int kSkinCount = 10;

    Inventory();

    /// The skin worn by a team (1 to kSkinCount); the default skin (the player's) for neutrals and unknown IDs.
    const Skin& GetSkinForTeam(int teamId) const;
    /// Highest index of the player's owned skins; the name generator makes this many opponent names.
    int MaxIndex() const { return static_cast<int>(_skins.size()) - 1; }
    const std::vector<Skin>& Skins() const { return _skins; }

    /// The skin of a team from the scene's inventory, or from the built-in palette when there is none.
    static const Skin& ForTeam(int teamId);
    /// What pedestrians wear before they join a team: a cool near-white that stands apart from the sand, grass
    /// and asphalt of every map and from every team colour.
    static engine::Color NeutralColor();
    /// MaxIndex of the scene's inventory, or of the built-in palette.
    static int CurrentMaxIndex();

private:
    std::vector<Skin> _skins;
};

} // namespace game
