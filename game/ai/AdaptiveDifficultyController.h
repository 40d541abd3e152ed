#pragma once
// The adaptive difficulty level: a whole number, at least 0, that grows after good places and shrinks
// after bad ones or a death; every opponent team starts the next match with that many extra members.
// The level lives only in the engine's preference store ("Marlux_AdaptiveDifficulty_difficultyLevel");
// every read goes there, nothing is cached.

#include "engine/scene/Component.h"
#include "game/boot/AdaptiveDifficultyPersistenceController.h"

namespace game {

class AdaptiveDifficultyController final : public engine::Singleton<AdaptiveDifficultyController> {
public:
    static constexpr const char* kLevelKey = "difficultyLevel";

    int DifficultyLevel() const;
    /// Stores max(0, value).
    void SetDifficultyLevel(int value);
    /// Extra members for each opponent team at spawn: the stored level.
    int AdditionalFollowersSpawned() const { return DifficultyLevel(); }
    /// The remote switch is on and enough matches have been played.
    bool IsEnabled() const;

    /// When the results are built: moves the level by the delta of the player's place (or of the death).
    void OnPlayerFinish(int position, bool died);
    /// After the starting crowds are spawned; only logs the level.
    void OnSpawn();
    // Debug tools.
    void ForceIncrement();
    void ForceDecrement();

private:
    AdaptiveDifficultyPersistenceController _persistence;
};

} // namespace game
