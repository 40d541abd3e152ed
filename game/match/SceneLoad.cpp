/*
 * Applies the loaded configs to the frame rate, audio and water at scene start, and later picks
 * the build index to load after the match. Each function reads the configs and stored switches
 * afresh, so a change takes effect at the next call.
 */
#include "game/match/SceneLoad.h"

#include <string>

#include "engine/audio/IAudio.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/boot/PersistenceController.h"
#include "game/config/GeneralConfig.h"
#include "game/config/GeneralOptimisationConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/SceneIndices.h"
#include "game/config/SoundConfig.h"
#include "game/services/Nimbra.h"

namespace game {

void SceneLoad::ApplySettings(engine::GameObject* water)
{
    // The window loop sleeps to hold this rate; fixed-step runs ignore it.
    const bool fps60 = Config<GeneralOptimisationConfig>().isFps60;
    engine::Time::Current().targetFrameRate = fps60 ? 60 : 30;

    const SoundConfig& sound = Config<SoundConfig>();
    // The configured default counts only while the player has stored no choice; a stored value
    // other than 1 means off.
    const bool soundSwitch = engine::Preferences::GetInt("SoundFxEnabled", sound.isEnabledByDefault ? 1 : 0) == 1;
    // With firstTimeAppearance at 2, sound stays off after one match played and comes on from the
    // second, provided the config and the switch both allow it.
    const bool soundOn = sound.isEnabled && soundSwitch &&
                         PersistenceController::Instance().TotalGamesPlayed() >= sound.firstTimeAppearance;
    if (engine::IAudio* audio = engine::IAudio::Current()) {
        if (!soundOn)
            audio->Shutdown();
        else if (!audio->IsRunning())
            audio->Init(); // withheld at an earlier scene start of this session (too few matches played then)
    }

    if (water) {
        // Without a loaded config the water keeps the state the scene gave it and is reported as
        // on.
        const GeneralConfig* general = LoadedConfig<GeneralConfig>();
        const bool waterOn = !general || general->WaterMapOutline;
        if (general)
            water->SetActive(waterOn);
        Nimbra::SetCrashlyticsKey("WaterEnabled", waterOn ? "True" : "False");
    } else {
        Nimbra::SetCrashlyticsKey("WaterEnabled", "False");
    }
}

int SceneLoad::SceneAfterMatch()
{
    // A set STARTBIGGER_GAMEOVER flag overrides the lobby setting, so the player returns straight
    // to the game scene; a flag never written counts as unset.
    const bool lobby =
        Config<MapConfig>().UseLobby && !BinaryPrefs::GetBool(GameConstants::STARTBIGGER_GAMEOVER, false);
    if (lobby && engine::SceneManager::Current().IsRegistered(kLobbySceneIndex))
        return kLobbySceneIndex;
    if (lobby) // a load of a scene that is not there would leave the loading screen up for ever
        engine::Log::Warning("[GameManager] MapConfig.UseLobby asks for the lobby scene (build index " +
                             std::to_string(kLobbySceneIndex) +
                             "), which is not registered; loading the game scene instead.");
    return kGameSceneIndex;
}

} // namespace game
