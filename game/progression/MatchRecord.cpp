#include "game/progression/MatchRecord.h"

#include "engine/core/Preferences.h"
#include "game/boot/BinaryPrefs.h"
#include "game/progression/PlayerData.h"
#include "game/progression/StarsManager.h"

namespace game {

bool MatchRecord::Record(int experience, int score, const std::string& mapName)
{
    PlayerData& player = PlayerData::Instance();
    player.IncrementPlayerXp(experience);
    player.SetBestScore(score);
    if (!mapName.empty())
        player.SetBestScoreForMap(mapName, score);
    StarsManager::Instance().RaiseLevelForExperience(player.XP());
    return Save();
}

bool MatchRecord::AddExperience(int experience)
{
    PlayerData& player = PlayerData::Instance();
    player.IncrementPlayerXp(experience);
    StarsManager::Instance().RaiseLevelForExperience(player.XP());
    return Save();
}

bool MatchRecord::Save()
{
    // ForceSave keeps its cache when a write failed: a cache still loaded afterwards is a write not done.
    BinaryPrefs::ForceSave();
    const bool progress = !BinaryPrefs::IsLoaded();
    const bool preferences = engine::Preferences::Save();
    return progress && preferences;
}

} // namespace game
