#pragma once
// What the game remembers about the player between runs: name, skin, best score, experience, and the
// population spent on upgrades. Values live in the stores and are read through on every call, so a new host
// (or a new process on the same data folder) sees exactly what was stored. Main thread only.

#include <cstddef>
#include <string>

namespace game {

class PlayerData {
public:
    // Engine preference store.
    static inline const std::string kNameKey = "PLAYER_PREFS_PLAYER_NAME";
    /// Characters (code points) the home screen's name field holds; a longer stored name is cut to it.
    static constexpr size_t kMaxNameLength = 14;
    static inline const std::string kSkinIndexKey = "PLAYER_PREFS_SKIN_INDEX";
    static inline const std::string kSkinIdKey = "PLAYER_PREFS_SKIN_ID";
    static inline const std::string kBestScoreKey = "PLAYER_PREFS_BEST_SCORE";
    static inline const std::string kXpKey = "PLAYER_PREFS_XP";
    // File-per-key store; the per-map best score is kBestScoreKey followed by the map's name.
    static inline const std::string kFollowersSpentKey = "FollowersSpentSave";

    static PlayerData& Instance();

    /// The stored name, cut to kMaxNameLength characters (a name edited outside the game can be any length).
    std::string PlayerName() const;
    int PlayerColorIndex() const;
    std::string PlayerColorId() const;
    int BestScore() const;
    int XP() const;
    double FollowersSpent() const;
    void SetFollowersSpent(double value);

    void SetPlayerName(const std::string& name);
    /// Stores the id; the inventory hears of the change through its own store read.
    void SetPlayerSkinId(const std::string& id);
    /// Keeps the higher of the stored best and score.
    void SetBestScore(int score);
    void SetPlayerXp(int xp);
    /// Saturates instead of wrapping.
    void IncrementPlayerXp(int inc);
    void SetBestScoreForMap(const std::string& mapName, int score);
    int BestScoreForMap(const std::string& mapName) const;
    /// The stored best of a map as decimal text ("0" when none). Callers name the map by its index through
    /// the maps manager's GetMapName(index).
    std::string GetBestScoreForMap(const std::string& mapName) const;
};

} // namespace game
