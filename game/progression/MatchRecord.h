#pragma once
// What a finished match leaves in the player record: experience (the stars earned) and the best score (overall,
// and per map in lobby mode). The save files are written at once
// and the preference store at the end of the frame, so a match's progress survives the game being killed right
// after it. Main thread only.

#include <string>

namespace game {

struct MatchRecord {
    /// experience: the stars earned; score: the player's crowd including the leader; mapName: empty unless
    /// the per-map best applies. Returns false when a save file could not be written (the reason is logged;
    /// the values stay in memory for the next save).
    static bool Record(int experience, int score, const std::string& mapName);
    /// Experience granted again (the double-reward video).
    static bool AddExperience(int experience);
    /// Writes the save files now and the preference store at the end of the frame.
    static bool Save();
};

} // namespace game
