/*
 * Gathers the match's figures from the managers, stored preferences and configs into a JSON object
 * and passes it to the SDK. Managers that may be absent are checked first, and their figures fall
 * back to zero or false, or the property is left out. Nothing is stored here.
 */
#include "game/match/MatchReports.h"

#include <string>

#include "engine/core/Preferences.h"
#include "game/ai/AIDifficulty.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/NewMapsConfig.h"
#include "game/config/RemoteAIConfig.h"
#include "game/config/StarsConfig.h"
#include "game/crowd/MinionManager.h"
#include "game/match/GameManager.h"
#include "game/match/LevelMapsManager.h"
#include "game/match/TimerManager.h"
#include "game/progression/PlayerData.h"
#include "game/progression/StarsManager.h"
#include "game/services/Nimbra.h"
#include "game/skins/Inventory.h"

namespace game {

int MatchReports::StarUpgradeLevel() { return StarsManager::Instance().UpgradeLevel(); }

int MatchReports::StarsForPosition(const StarsConfig& stars, int position)
{
    return StarsManager::GetStarsForPosition(stars, position);
}

void MatchReports::Started()
{
    RemoteAIConfig* ai = ConfigState<RemoteAIConfig>(); // null without a loader, as the new-maps record then is
    // The detailed report needs both a config record for the AI difficulty and the new-maps cycle
    // switched on; otherwise only the star level is sent.
    if (!ai || !Config<NewMapsConfig>().IsEnabled) {
        Nimbra::OnGameStarted(std::to_string(StarUpgradeLevel()));
        return;
    }
    NimbraProperties properties = nlohmann::json::object();
    properties["best_score"] = PlayerData::Instance().BestScore();
    properties["restart_count"] = engine::Preferences::GetInt(kRestartCount, 0);
    properties["ai_difficulty"] = AIDifficulty::CurrentDifficulty(*ai);
    if (LevelMapsManager* maps = LevelMapsManager::Instance())
        properties["current_map"] = maps->GetMapName();
    Nimbra::OnGameStarted(std::to_string(Nimbra::GetGameCount()), properties);
}

void MatchReports::Finished(GameManager& match, int position, int consecutiveWins, bool dead)
{
    const MinionManager* registry = MinionManager::Instance();
    // Team 1 is the player's; its size now is the score, so this must run while the crowd is still
    // registered.
    const int score = registry ? registry->GetTeamSize(1) : 0;
    const NewMapsConfig* maps = LoadedConfig<NewMapsConfig>();
    const bool newMaps = maps && maps->IsEnabled;
    const TimerManager* timer = TimerManager::Instance();
    LevelMapsManager* levels = LevelMapsManager::Instance();

    NimbraProperties properties = nlohmann::json::object();
    properties["race_position"] = position;
    properties["kills"] = match.KillCount();
    // The index counts from 0: a highest index of 4 reports 5 skins.
    properties["unlocked_skins_count"] = Inventory::CurrentMaxIndex() + 1;
    properties["restart_count"] = engine::Preferences::GetInt(kRestartCount, 0);
    properties["best_score"] = PlayerData::Instance().BestScore();
    properties["selected_skin_name"] = Inventory::ForTeam(1).Id;
    properties["playtime"] = timer ? timer->GetPlayedTime() : 0.0f;
    properties["consecutive_wins"] = consecutiveWins;
    const StarsConfig& stars = Config<StarsConfig>();
    // The reward is left out altogether when stars serve for rank.
    if (!stars.UseStarsForRank)
        properties["reward"] = StarsForPosition(stars, position);
    // With a stored total of 100 and a team of 25 this reports 126; the stored total itself is not
    // changed here.
    properties["total_population_collected"] = match.Population().CurrentPopulation() + score + 1;
    properties["extra_time"] = timer && timer->ExtraTimesGiven() > 0;
    if (newMaps && levels)
        properties["current_map"] = levels->GetMapName();

    // Taken before the call below, which counts this game, so the level is the count without it.
    const std::string level = std::to_string(newMaps ? Nimbra::GetGameCount() : StarUpgradeLevel());
    Nimbra::OnGameFinished(!dead, static_cast<float>(score), level, properties);
}

} // namespace game
