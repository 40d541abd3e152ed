#pragma once
// The opponents' difficulty point and what it tunes. The point and the two streaks live on the loader's
// built-in RemoteAIConfig record (its `_current...` fields), loaded from the persistent store on first read
// and written through on every change, so they carry over to the next launch. Main thread only.
//
// The point rises after a win and falls after a loss by ChangeSpeed x ChangeSpeedSpeedMult^streak, kept
// within [MinimumPoint, MaximumPoint]. With RemoteConfigActive on, it spreads the opponents' speed,
// tendencies and conversion delays around the constants' base values; at the middle of the range they are
// the base values.

#include <vector>

namespace game {

struct RemoteAIConfig;
class GameConstants;

/// The five values the opponents play with, as derived from one difficulty point.
struct AIDifficultyValues {
    float Speed = 0;             // opponent leaders' speed, units per second
    float Defensive = 0;         // weight of fleeing a larger crowd, compared with a uniform draw in [0, 1]
    float Aggresion = 0;         // weight of chasing a smaller crowd, same use
    float NeutralConversion = 0; // seconds before a pedestrian touched by an opponent team joins it
    float EnemyConversion = 0;   // seconds before a member taken by an opponent team joins it
};

class AIDifficulty {
public:
    static float CurrentDifficulty(RemoteAIConfig& config);
    /// Holds the value clamped to the record's bounds and stores it.
    static void SetCurrentDifficulty(RemoteAIConfig& config, float value);
    static int CurrentWinStreak(RemoteAIConfig& config);
    /// Ends the lose streak, stores the win streak, then raises the point by the step of that streak.
    static void SetCurrentWinStreak(RemoteAIConfig& config, int value);
    static int CurrentLoseStreak(RemoteAIConfig& config);
    /// Ends the win streak, stores the lose streak, then lowers the point by the step of that streak.
    static void SetCurrentLoseStreak(RemoteAIConfig& config, int value);

    /// End of a match: score is the player's team size + 1. Above WinScore the win streak grows, below
    /// LossScore the lose streak grows, in between nothing changes.
    static void RecordMatchScore(RemoteAIConfig& config, double score);

    /// The values at a given point. magnetPeriod: the start-of-match magnet is still pulling.
    static AIDifficultyValues Evaluate(const RemoteAIConfig& config, float point, bool magnetPeriod,
                                       const GameConstants& constants);
    /// The values now: the record's point, the live magnet period and the scene's constants.
    static AIDifficultyValues Current(RemoteAIConfig& config);

    static float Speed(RemoteAIConfig& config) { return Current(config).Speed; }
    static float Defensive(RemoteAIConfig& config) { return Current(config).Defensive; }
    static float Aggresion(RemoteAIConfig& config) { return Current(config).Aggresion; }
    static float NeutralConversion(RemoteAIConfig& config) { return Current(config).NeutralConversion; }
    static float EnemyConversion(RemoteAIConfig& config) { return Current(config).EnemyConversion; }

    /// The upgrade manager of the current scene exists and its magnet outlasts the time played so far.
    static bool IsMagnetPeriod();
};

// What gameplay reads: the loader's record when the loader exists, otherwise the scene's constants
// (BaseSpeed, DeffensiveCoeff, AggressiveCoeff, NeutralConversionDelay, EnnemyConversionDelay).
float GetAISpeed();
float GetAIDefensive();
float GetAIAggresion();
/// Delay for an opponent team converting a neutral pedestrian.
float GetNeutralConversionDelay();
/// Delay for an opponent team converting a member of another team.
float GetEnnemyConversionDelay();

/// The opponents' ranks for a player at starLevel, one per opponent in spawn order (teamCount - 1 of them
/// with the usual 10 teams): twice the level, twice one below, twice one above, then random ones within two of
/// it, each in 0..14. Draws from the gameplay random stream.
std::vector<int> RandomOpponentRanks(int starLevel, int teamCount);

} // namespace game
