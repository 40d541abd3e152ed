#include "game/progression/MatchRecord.h"

#include "engine/core/Preferences.h"
#include "game/boot/BinaryPrefs.h"
#include "game/progression/PlayerData.h"

namespace game {

bool MatchRecord::Record(int experience, int score, const std::string& mapName)
{
    PlayerData& player = PlayerData::Instance();
    player.IncrementPlayerXp(experience);
    player.SetBestScore(score);
    if (!mapName.empty())
        player.SetBestScoreForMap(mapName, score);
    return Save();
}

bool MatchRecord::AddExperience(int experience)
{
    PlayerData& player = PlayerData::Instance();
    player.IncrementPlayerXp(experience);
    return Save();
}

bool MatchRecord::Save()
{
    // ForceSave keeps its cache when a write failed: a cache still loaded afterwards is a write not done.
    BinaryPrefs::ForceSave();
    // The preferences are written at the end of the frame, with whatever else the frame changed in them.
    engine::Preferences::SaveSoon();
    return !BinaryPrefs::IsLoaded();
}

} // namespace game
