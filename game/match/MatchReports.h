#pragma once
// What the match tells the publisher SDK when it starts and when it has finished, and the stars a place is
// worth, which the finished report and the experience share. Main thread only.

namespace game {

class GameManager;
struct StarsConfig;

class MatchReports {
public:
    /// The SDK's game-started call: with the new-maps cycle, the game count and the match's properties;
    /// otherwise the star level alone.
    static void Started();
    /// The SDK's game-finished call, which also counts the SDK's games.
    static void Finished(GameManager& match, int position, int consecutiveWins, bool dead);
    /// Stars for a place (1 = first); a place outside the table gives one star.
    static int StarsForPosition(const StarsConfig& stars, int position);
    /// The player's star upgrade level, as stored.
    static int StarUpgradeLevel();

    static constexpr const char* kRestartCount = "RestartCount";
};

} // namespace game
