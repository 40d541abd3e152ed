#pragma once
// Tuning of the game scene (match length, speeds, conversion delays, camera limits, reward counts) and the
// names of the keys the game stores its progress under. The match controller calls Init once per load of
// the game scene, before the clock starts; Init lays the loader's configuration over the defaults below.
// Everything else reads the constants through Constants(), never through Instance().

#include <string>

#include "engine/scene/Component.h"
#include "game/boot/AnimationCurve.h"
#include "game/config/GetBiggerConfig.h"

namespace game {

class GameConstants final : public engine::Singleton<GameConstants> {
public:
    GameConstants();

    // Timer
    int GameTimerDuration = 90;         // real seconds of a match
    int GameTimerDisplayDuration = 120; // seconds the clock shows at the start of a match
    bool AdaptSpeed = false;            // player speed x 120 / GameTimerDuration

    // Minion Move
    float BaseRotationSpeed = 10;  // turn-rate factor of leaders
    float BaseSpeed = 10;          // speed of AI leaders and AI team members
    float BasePlayerSpeed = 10;    // player's speed before multipliers
    float FollowRotationSpeed = 8; // rate at which a member turns toward its leader's heading
    int ModuloMoveSpread = 2;      // members are steered in this many interleaved subsets, one per frame

    // Minion IA
    float DeffensiveCoeff = 0.65f; // base defensive coefficient of AI leaders
    float AggressiveCoeff = 0.2f;  // base aggressiveness of AI leaders

    // Minion Gameplay
    float NeutralConversionDelay = 0.5f; // seconds from a neutral's touch to its joining
    float EnnemyConversionDelay = 1;     // seconds from being taken by a larger team to switching
    float SummoningSickness = 1;         // seconds after joining before a member can take others
    int TeamCount = 10;                  // teams in a match, the player's included
    int KillRewardMinions = 10;          // members spawned for the killer when a leader dies
    float PlayerSpeedZoomCoeff = 0.8f;   // player speed bonus per unit of camera zoom ratio

    // Camera
    AnimationCurve DezoomCurve; // crowd fraction (0..1) -> zoom-out amount; see the constructor
    float FOVMin = 35;          // degrees, no zoom-out
    float FOVMax = 80;          // degrees, full zoom-out

    // Misc
    float TimeBetweenHaptics = 0.5f; // minimum seconds between two light vibrations
    bool ShowRestartButton = false;  // from RestartButtonConfig at Init
    bool UseHalfTime = true;         // from HalfTimeConfig at Init

    // RV
    int RVAdditionalMinionCount = 10;       // first get-bigger offer; replaced at Init
    int RVBiggerAdditionalMinionCount = 20; // second get-bigger offer; replaced at Init

    game::GetBiggerConfig GetBiggerConfig; // copy of the loader's record, taken at Init

    // Keys of the persistent store (BinaryPrefs) unless noted.
    static inline const std::string PopulationSave = "POPULATIONDATA_SAVE";
    static inline const std::string PopulationCurrency = "POPULATIONCURRENCY_SAVE";
    static inline const std::string WinStreak = "WINSTREAK_SAVE";
    static inline const std::string LoseStreak = "LOSESTREAK_SAVE";
    static inline const std::string CurrentDifficulty = "DIFFICULTY_SAVE";
    static inline const std::string STARTBIGGER_GAMEOVER = "STARTBIGGER_GAMEOVER";
    static inline const std::string PopulationNotAdded = "POULATION_NOT_ADDED";
    static inline const std::string UpgradeLevel = "UPGARADELEVEL_SAVESTRING";
    static inline const std::string ConfigsLoaded = "CONFIGS_LOADED_CORRECTLY";
    static inline const std::string PLAYER_PREFS_VIBRATION = "PLAYER_PREFS_VIBRATION"; // bool, default true
    static inline const std::string CrowdIncrement = "CROWD_SIZE_INCREMENTAL";
    static inline const std::string MagnetIncrement = "MAGNET_SIZE_INCREMENTAL";
    static inline const std::string KatamariIncrement = "KATAMARI_SIZE_INCREMENTAL";
    static inline const std::string OfflineIncrement = "OFFLINE_SIZE_INCREMENTAL";
    static inline const std::string AutoSkinCounter = "SKINUNLOCK_COUNTER_AUTO";
    static inline const std::string SkinCounter = "SKINUNLOCK_COUNTER";
    // Rewarded-video placement names.
    static inline const std::string IncrementalUpgradeRV = "Upgrade_crowd";
    static inline const std::string MultiplyOfflineRewardsRV = "Offline_multiplier";
    static inline const std::string ExtrTimeRVTRigger = " Extra_Time"; // the leading blank is part of the name

    /// Lays the loader's match length, restart button, half time and get-bigger rewards over the
    /// defaults; a missing loader leaves the defaults.
    void Init();

private:
    void LoadShorterGame();
    void LoadRestartButton();
    void LoadHalfTime();
    void LoadGetBigger();
};

/// The game scene's constants, or their defaults where no game scene is loaded (tools, some tests).
const GameConstants& Constants();

} // namespace game
