/*
 * Hides the death, time-out and transition parts of a results screen, and tells any listeners when
 * the local leaderboard has been shown.
 */
#include "game/ui/GameOverScreenController.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ui/UIBuild.h"

namespace game {

void GameOverScreenController::DoReset()
{
    ui::SetShown(GameOverDead.Get(), false);
    ui::SetShown(GameOverTimer.Get(), false);
    ui::SetShown(GameOverTransition.Get(), false);
}

void GameOverScreenController::OnLocalLeaderboardShown()
{
    if (!LocalLeaderboardFinished.Empty())
        LocalLeaderboardFinished.Invoke();
}

} // namespace game
