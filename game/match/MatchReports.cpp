#include "game/match/MatchReports.h"

#include <string>

#include "engine/core/Preferences.h"
#include "game/ai/AIDifficulty.h"
#include "game/boot/ABTestLoader.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/GameConstants.h"
#include "game/crowd/MinionManager.h"
#include "game/match/GameManager.h"
#include "game/match/LevelMapsManager.h"
#include "game/match/TimerManager.h"
#include "game/services/Nimbra.h"
#include "game/skins/Inventory.h"

namespace game {

int MatchReports::StarUpgradeLevel() { return BinaryPrefs::GetInt(GameConstants::UpgradeLevel, 0); }

int MatchReports::StarsForPosition(const StarsConfig& stars, int position)
{
    if (position >= 1 && position <= static_cast<int>(stars.StarRewards.size()))
        return stars.StarRewards[static_cast<size_t>(position - 1)];
    return 1;
}

void MatchReports::Started()
{
    ABTestLoader* loader = ABTestLoader::Instance();
    if (!loader || !loader->NewMapsConfig.IsEnabled) {
        Nimbra::OnGameStarted(std::to_string(StarUpgradeLevel()));
        return;
    }
    NimbraProperties properties = nlohmann::json::object();
    properties["best_score"] = 0; // no player record yet
    properties["restart_count"] = engine::Preferences::GetInt(kRestartCount, 0);
    properties["ai_difficulty"] = AIDifficulty::CurrentDifficulty(loader->AIConfig);
    if (LevelMapsManager* maps = LevelMapsManager::Instance())
        properties["current_map"] = maps->GetMapName();
    Nimbra::OnGameStarted(std::to_string(Nimbra::GetGameCount()), properties);
}

void MatchReports::Finished(GameManager& match, int position, int consecutiveWins, bool dead)
{
    ABTestLoader* loader = ABTestLoader::Instance();
    const MinionManager* registry = MinionManager::Instance();
    const int score = registry ? registry->GetTeamSize(1) : 0;
    const bool newMaps = loader && loader->NewMapsConfig.IsEnabled;
    const TimerManager* timer = TimerManager::Instance();
    LevelMapsManager* maps = LevelMapsManager::Instance();

    NimbraProperties properties = nlohmann::json::object();
    properties["race_position"] = position;
    properties["kills"] = match.KillCount;
    properties["unlocked_skins_count"] = Inventory::CurrentMaxIndex() + 1;
    properties["restart_count"] = engine::Preferences::GetInt(kRestartCount, 0);
    properties["best_score"] = 0; // no player record yet, as at the start of the match
    properties["selected_skin_name"] = Inventory::ForTeam(1).Id;
    properties["playtime"] = timer ? timer->GetPlayedTime() : 0.0f;
    properties["consecutive_wins"] = consecutiveWins;
    const StarsConfig stars = loader ? loader->StarConfig : StarsConfig{};
    if (!stars.UseStarsForRank)
        properties["reward"] = StarsForPosition(stars, position);
    properties["total_population_collected"] = match.CurrentPopulation() + score + 1;
    properties["extra_time"] = timer && timer->ExtraTimesGiven() > 0;
    if (newMaps && maps)
        properties["current_map"] = maps->GetMapName();

    const std::string level = std::to_string(newMaps ? Nimbra::GetGameCount() : StarUpgradeLevel());
    Nimbra::OnGameFinished(!dead, static_cast<float>(score), level, properties);
}

} // namespace game
