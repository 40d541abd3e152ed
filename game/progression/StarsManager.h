#pragma once
// Stars per final place and the star upgrade level, the number that stands for the player's rank (the
// player's leader's rank, the base of the opponents' ranks, the level number analytics report).
//
// The level rises with experience: going from level k to k + 1 costs
// UpgradeStartPrice + UpgradePriceIncrease * k^UpgradePriceExponential stars of total experience (5, 6, 9,
// 14, ... with the defaults, so 5, 11, 20, 34, ... in total), up to MaxUpgradeLevel. It never goes down.
// Stored in the file-per-key store under "UPGARADELEVEL_SAVESTRING" and cached on the loader's StarsConfig,
// where spawning reads it. Main thread only.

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

    /// Total experience needed to reach a level (0 for level 0 and below).
    static double ExperienceForLevel(const StarsConfig& stars, int level);
    /// The highest level the experience pays for, at most MaxUpgradeLevel.
    static int LevelForExperience(const StarsConfig& stars, int xp);
    /// Raises the stored level to what the experience pays for; never lowers it. Returns the level.
    int RaiseLevelForExperience(int xp);

    /// The rank phrase key of a rank achievement's objective: "_SILVER" (3), "_GOLD" (6), "_DIAMOND" (9),
    /// "_PLATINUM" (12), else the empty key.
    static std::string RankPhrase(int objective);
    /// A rank achievement's description: the localised description with every "{X}" replaced by the
    /// localised rank phrase.
    static std::string RankDescription(const std::string& descriptionKey, int objective);
};

} // namespace game
