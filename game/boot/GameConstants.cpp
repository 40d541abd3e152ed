#include "game/boot/GameConstants.h"

#include "game/boot/Config.h"
#include "game/config/HalfTimeConfig.h"
#include "game/config/RestartButtonConfig.h"
#include "game/config/ShorterGameConfig.h"

namespace game {

GameConstants::GameConstants()
    // The camera backs off quickly while the crowd is small, where each member matters on screen, and
    // eases toward full zoom-out as the crowd approaches the size that fills the arena.
    : DezoomCurve({
          {0.0f, 0.0f, 0.0f, 3.0f},
          {0.2f, 0.45f, 1.4f, 1.4f},
          {0.6f, 0.85f, 0.6f, 0.6f},
          {1.0f, 1.0f, 0.2f, 0.0f},
      })
{
}

void GameConstants::Init()
{
    LoadShorterGame();
    LoadRestartButton();
    LoadHalfTime();
    LoadGetBigger();
}

void GameConstants::LoadShorterGame()
{
    const ShorterGameConfig& config = Config<ShorterGameConfig>();
    if (!config.IsGametimeDifferent)
        return;
    GameTimerDuration = config.NewGameTime;
    GameTimerDisplayDuration = config.NewTimeDisplay;
    AdaptSpeed = config.ChangeSpeed;
}

void GameConstants::LoadRestartButton() { ShowRestartButton = Config<RestartButtonConfig>().ShowRestartButton; }

void GameConstants::LoadHalfTime() { UseHalfTime = Config<HalfTimeConfig>().UseHalfTime; }

void GameConstants::LoadGetBigger()
{
    GetBiggerConfig = Config<game::GetBiggerConfig>();
    if (GetBiggerConfig.IsBiggerABTest) {
        RVAdditionalMinionCount = GetBiggerConfig.FirstReward;
        RVBiggerAdditionalMinionCount = GetBiggerConfig.SecondReward;
    }
}

const GameConstants& Constants()
{
    if (const GameConstants* c = GameConstants::Instance())
        return *c;
    static const GameConstants defaults;
    return defaults;
}

} // namespace game
