#pragma once
// Stars per final place and the star upgrade level, the number that stands for the player's rank (the
// player's leader's rank, the base of the opponents' ranks, the level number analytics report).
//
// No star upgrade can be bought and nothing in the game raises the level: it stays at what the file-per-key
// store holds under "UPGARADELEVEL_SAVESTRING" (0 on a fresh install; a save edited with throng-save can move
// it). Cached on the loader's StarsConfig, where spawning reads it. Main thread only.

#include <string>

namespace game {

struct StarsConfig;

class StarsManager {
public:
    static StarsManager& Instance();

    /// Stars for a 1-based place; places outside the table (0, negatives, 9 and 10 by default) earn 1.
    static int GetStarsForPosition(const StarsConfig& stars, int position);
    int GetStarsForPosition(int position) const;

    int UpgradeLevel() const;
    /// Clamped to 0..MaxUpgradeLevel, cached and stored.
    void SetUpgradeLevel(int level);

    /// The rank phrase key of a rank achievement's objective: "_SILVER" (3), "_GOLD" (6), "_DIAMOND" (9),
    /// "_PLATINUM" (12), else the empty key.
    static std::string RankPhrase(int objective);
    /// A rank achievement's description: the localised description with every "{X}" replaced by the
    /// localised rank phrase.
    static std::string RankDescription(const std::string& descriptionKey, int objective);
};

} // namespace game
