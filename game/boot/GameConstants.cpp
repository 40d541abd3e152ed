#include "game/boot/GameConstants.h"

#include "game/boot/ABTestLoader.h"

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
    ABTestLoader* loader = ABTestLoader::Instance();
    const ShorterGameConfig config = loader ? loader->ShorterGameConfig : ShorterGameConfig{};
    if (!config.IsGametimeDifferent)
        return;
    GameTimerDuration = config.NewGameTime;
    GameTimerDisplayDuration = config.NewTimeDisplay;
    AdaptSpeed = config.ChangeSpeed;
}

void GameConstants::LoadRestartButton()
{
    ABTestLoader* loader = ABTestLoader::Instance();
    ShowRestartButton = (loader ? loader->RestartButtonConfig : RestartButtonConfig{}).ShowRestartButton;
}

void GameConstants::LoadHalfTime()
{
    ABTestLoader* loader = ABTestLoader::Instance();
    UseHalfTime = (loader ? loader->HalfTimeConfig : HalfTimeConfig{}).UseHalfTime;
}

void GameConstants::LoadGetBigger()
{
    ABTestLoader* loader = ABTestLoader::Instance();
    GetBiggerConfig = loader ? loader->GetBiggerConfig : game::GetBiggerConfig{};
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
