#pragma once
// What a finished match leaves in the player record: experience (the stars earned), the best score (overall,
// and per map in lobby mode), and the star level that experience pays for. Both stores are written to disk at
// once, so a match's progress survives the game being killed right after it. Main thread only.

#include <string>

namespace game {

struct MatchRecord {
    /// experience: the stars earned; score: the player's crowd including the leader; mapName: empty unless
    /// the per-map best applies. Returns false when a store could not be written (the reason is logged; the
    /// values stay in memory for the next save).
    static bool Record(int experience, int score, const std::string& mapName);
    /// Experience granted again (the double-reward video), with the star level it pays for.
    static bool AddExperience(int experience);
    /// Writes both stores now.
    static bool Save();
};

} // namespace game
