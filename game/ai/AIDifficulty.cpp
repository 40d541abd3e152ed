/*
 * Turns match results into a stored difficulty point and turns that point into the five values
 * opponents play with. RecordMatchScore picks a streak setter, which clears the opposite streak,
 * saves its own and moves the point by a step that depends on the streak. On the reading side, the
 * free getters fetch the loader's record and go through Current to Evaluate, which recomputes all
 * five values on each call, so a changed point or an ending magnet shows at the next read. Without
 * a record they return the plain constants.
 */
#include "game/ai/AIDifficulty.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/RemoteAIConfig.h"
#include "game/crowd/MatchView.h"

namespace game {

namespace {

// A streak of 0 gives ChangeSpeed itself. For example, ChangeSpeed 2 and a multiplier of 1.5 give
// 3 at streak 1 and 6.75 at streak 3.
float Step(const RemoteAIConfig& config, int streak)
{
    return config.ChangeSpeed * std::pow(config.ChangeSpeedSpeedMult, static_cast<float>(streak));
}

} // namespace

float AIDifficulty::CurrentDifficulty(RemoteAIConfig& config)
{
    // kNotLoaded marks a record that has not been read yet. With nothing stored, the middle of the
    // range is used, so bounds of 2 and 10 start at 6; that default stays in memory until a setter
    // writes it.
    if (config._currentDifficulty == RemoteAIConfig::kNotLoaded) {
        const float middle = config.MinimumPoint + (config.MaximumPoint - config.MinimumPoint) * 0.5f;
        config._currentDifficulty = BinaryPrefs::GetFloat(GameConstants::CurrentDifficulty, middle);
    }
    return config._currentDifficulty;
}

void AIDifficulty::SetCurrentDifficulty(RemoteAIConfig& config, float value)
{
    // Clamped before both writes, so the record and the store hold the same value. std::clamp
    // needs MinimumPoint not to exceed MaximumPoint.
    config._currentDifficulty = std::clamp(value, config.MinimumPoint, config.MaximumPoint);
    BinaryPrefs::SetFloat(GameConstants::CurrentDifficulty, config._currentDifficulty);
}

int AIDifficulty::CurrentWinStreak(RemoteAIConfig& config)
{
    if (config._currentWinStreak == RemoteAIConfig::kNotLoaded)
        config._currentWinStreak = BinaryPrefs::GetInt(GameConstants::WinStreak, 0);
    return config._currentWinStreak;
}

void AIDifficulty::SetCurrentWinStreak(RemoteAIConfig& config, int value)
{
    // The lose streak is cleared directly, not through SetCurrentLoseStreak, which would also zero
    // the win streak and lower the point.
    config._currentLoseStreak = 0;
    BinaryPrefs::SetInt(GameConstants::LoseStreak, 0);
    config._currentWinStreak = value;
    BinaryPrefs::SetInt(GameConstants::WinStreak, value);
    // The step uses the new streak, so a first win already moves the point by ChangeSpeed times
    // the multiplier once.
    SetCurrentDifficulty(config, CurrentDifficulty(config) + Step(config, value));
}

int AIDifficulty::CurrentLoseStreak(RemoteAIConfig& config)
{
    if (config._currentLoseStreak == RemoteAIConfig::kNotLoaded)
        config._currentLoseStreak = BinaryPrefs::GetInt(GameConstants::LoseStreak, 0);
    return config._currentLoseStreak;
}

void AIDifficulty::SetCurrentLoseStreak(RemoteAIConfig& config, int value)
{
    config._currentWinStreak = 0;
    BinaryPrefs::SetInt(GameConstants::WinStreak, 0);
    config._currentLoseStreak = value;
    BinaryPrefs::SetInt(GameConstants::LoseStreak, value);
    SetCurrentDifficulty(config, CurrentDifficulty(config) - Step(config, value));
}

void AIDifficulty::RecordMatchScore(RemoteAIConfig& config, double score)
{
    // Both comparisons are strict: a score equal to WinScore or LossScore leaves the streaks and
    // the point alone. The saturating add keeps a streak at the integer limit from wrapping to a
    // negative exponent.
    if (config.WinScore < score)
        SetCurrentWinStreak(config, engine::SaturatingAdd(CurrentWinStreak(config), 1));
    else if (config.LossScore > score)
        SetCurrentLoseStreak(config, engine::SaturatingAdd(CurrentLoseStreak(config), 1));
}

AIDifficultyValues AIDifficulty::Evaluate(const RemoteAIConfig& config, float point, bool magnetPeriod,
                                          const GameConstants& constants)
{
    AIDifficultyValues v{constants.BaseSpeed, constants.DeffensiveCoeff, constants.AggressiveCoeff,
                         constants.NeutralConversionDelay, constants.EnnemyConversionDelay};
    // The point is divided by the width of the range without subtracting the minimum: with the default
    // range starting at 0 the two readings agree.
    const float t = std::clamp(point / (config.MaximumPoint - config.MinimumPoint), 0.0f, 1.0f);
    // Runs from 1 - m at t = 0 to 1 + m at t = 1, and falling mirrors it. With m = 0.2 and t =
    // 0.75, rising gives 1.1 and falling 0.9: a harder point means faster opponents and shorter
    // delays.
    const auto rising = [t](float m) { return (1 - m) + 2 * m * t; };
    const auto falling = [t](float m) { return (1 + m) - 2 * m * t; };

    // The magnet takes precedence over the record for these three values and applies even when
    // RemoteConfigActive is off.
    if (magnetPeriod) {
        v.Speed *= 1.2f;
        v.NeutralConversion *= 0.5f;
        v.EnemyConversion *= 0.5f;
    } else if (config.RemoteConfigActive) {
        v.Speed *= rising(config.SpeedMultiplier);
        v.NeutralConversion *= falling(config.NeutralConversionMultiplier);
        v.EnemyConversion *= falling(config.EnemyConversionMultplier);
    }
    // The magnet has no rule for the tendencies: they follow the point whenever the record is active.
    if (config.RemoteConfigActive) {
        v.Defensive *= rising(config.DefensiveMultiplier);
        v.Aggresion *= rising(config.AggressiveMultiplier);
    }
    return v;
}

AIDifficultyValues AIDifficulty::Current(RemoteAIConfig& config)
{
    return Evaluate(config, CurrentDifficulty(config), IsMagnetPeriod(), Constants());
}

bool AIDifficulty::IsMagnetPeriod()
{
    // Asked afresh each time: the upgrade manager goes with its scene. Without a clock there is no match to
    // be early in.
    IMatchUpgrades* upgrades = MatchView::Upgrades();
    const IMatchClock* clock = MatchView::Clock();
    // Strict comparison: the period is over once the played time reaches the magnet length.
    return upgrades && clock && upgrades->MagnetLength() > clock->GetPlayedTime();
}

float GetAISpeed()
{
    RemoteAIConfig* config = ConfigState<RemoteAIConfig>();
    return config ? AIDifficulty::Speed(*config) : Constants().BaseSpeed;
}

float GetAIDefensive()
{
    RemoteAIConfig* config = ConfigState<RemoteAIConfig>();
    return config ? AIDifficulty::Defensive(*config) : Constants().DeffensiveCoeff;
}

float GetAIAggresion()
{
    RemoteAIConfig* config = ConfigState<RemoteAIConfig>();
    return config ? AIDifficulty::Aggresion(*config) : Constants().AggressiveCoeff;
}

std::vector<int> RandomOpponentRanks(int starLevel, int teamCount)
{
    static constexpr int kMaxRank = 14;
    auto clampRank = [](int r) { return std::clamp(r, 0, kMaxRank); };
    std::vector<int> ranks{starLevel,
                           starLevel,
                           std::max(starLevel - 1, 0),
                           std::max(starLevel - 1, 0),
                           std::min(starLevel + 1, kMaxRank),
                           std::min(starLevel + 1, kMaxRank)};
    // The six fixed ranks cover the first opponents, so 10 teams add three random ones for nine in
    // all. With 7 teams or fewer the loop does not run and six ranks are still returned.
    for (int i = 0; i < teamCount - 7; ++i) {
        const int r = engine::Random::Range(0, 3);
        // Drawn even when r is 0, so each extra opponent takes two draws from the random stream.
        const bool minus = engine::Random::Range(0, 2) == 1;
        ranks.push_back(clampRank(minus ? starLevel - r : starLevel + r));
    }
    return ranks;
}

float GetNeutralConversionDelay()
{
    RemoteAIConfig* config = ConfigState<RemoteAIConfig>();
    return config ? AIDifficulty::NeutralConversion(*config) : Constants().NeutralConversionDelay;
}

float GetEnnemyConversionDelay()
{
    RemoteAIConfig* config = ConfigState<RemoteAIConfig>();
    return config ? AIDifficulty::EnemyConversion(*config) : Constants().EnnemyConversionDelay;
}

} // namespace game
