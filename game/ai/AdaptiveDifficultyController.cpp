/*
 * Moves a persistent difficulty level up or down after each match according to the player's place
 * or death. Changes read the level from the store, add with saturation, write it back through
 * SetDifficultyLevel, which keeps it at 0 or above, and then save. IsEnabled gates the changes and
 * the spawn log, but not reading the level.
 */
#include "game/ai/AdaptiveDifficultyController.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "game/boot/Config.h"
#include "game/boot/PersistenceController.h"
#include "game/config/AdaptiveDifficultyConfig.h"

namespace game {

namespace {

constexpr const char* kTag = "[AdaptiveDifficultyController] ";

} // namespace

int AdaptiveDifficultyController::DifficultyLevel() const { return _persistence.GetInt(kLevelKey, 0); }

void AdaptiveDifficultyController::SetDifficultyLevel(int value) { _persistence.SetInt(kLevelKey, std::max(0, value)); }

bool AdaptiveDifficultyController::IsEnabled() const
{
    const AdaptiveDifficultyConfig& config = Config<AdaptiveDifficultyConfig>();
    // The count is inclusive: with firstTimeAppearance at 3, the feature is on once three games
    // have been counted.
    return config.isEnabled && PersistenceController::Instance().TotalGamesPlayed() >= config.firstTimeAppearance;
}

void AdaptiveDifficultyController::OnPlayerFinish(int position, bool died)
{
    if (!IsEnabled())
        return;
    const AdaptiveDifficultyConfig& config = Config<AdaptiveDifficultyConfig>();
    const int before = DifficultyLevel();
    // Stays empty for a place outside 1 to 10; the level is then left alone, but the log and the
    // save still run.
    std::optional<int> delta;
    // Death is tested first, so the place is ignored for a player who died.
    if (died)
        delta = config.difficultyDeltaDeath;
    else if (position >= 1 && position <= 3)
        delta = config.difficultyDeltaTop;
    else if (position >= 4 && position <= 7)
        delta = config.difficultyDeltaMid;
    else if (position >= 8 && position <= 10)
        delta = config.difficultyDeltaLow;
    if (delta)
        SetDifficultyLevel(engine::SaturatingAdd(before, *delta));
    // Read back after the clamp, so the log shows the change really applied: level 2 with a delta
    // of -5 ends at 0 and logs -2. The subtraction is done in 64 bits so that it cannot overflow.
    const int after = DifficultyLevel();
    engine::Log::Info(std::string(kTag) + "Difficulty changed by " +
                      std::to_string(static_cast<int64_t>(after) - before) + " (difficulty is now " +
                      std::to_string(after) + ")");
    _persistence.Save();
}

void AdaptiveDifficultyController::OnSpawn()
{
    if (IsEnabled())
        engine::Log::Info(std::string(kTag) + "Difficulty level = " + std::to_string(DifficultyLevel()));
}

void AdaptiveDifficultyController::ForceIncrement()
{
    if (!IsEnabled())
        return;
    SetDifficultyLevel(engine::SaturatingAdd(DifficultyLevel(), 1));
    engine::Log::Info(std::string(kTag) + "difficulty level incremented to " + std::to_string(DifficultyLevel()));
    _persistence.Save();
}

void AdaptiveDifficultyController::ForceDecrement()
{
    if (!IsEnabled())
        return;
    // At level 0 the sum is -1 and the setter stores 0 again.
    SetDifficultyLevel(engine::SaturatingAdd(DifficultyLevel(), -1));
    engine::Log::Info(std::string(kTag) + "difficulty level decremented to " + std::to_string(DifficultyLevel()));
    _persistence.Save();
}

} // namespace game
