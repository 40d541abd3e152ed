/*
 * Returns a results screen to its blank state by hiding its panels and ranking rows, and passes
 * the end of the local leaderboard on to subscribers.
 */
#include "game/ui/GameOverScreenController.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ui/UIBuild.h"
#include "game/ui/UIGameOverRankingElement.h"

namespace game {

void GameOverScreenController::DoReset()
{
    ui::SetShown(GameOverDead.Get(), false);
    ui::SetShown(GameOverTimer.Get(), false);
    ui::SetShown(GameOverTransition.Get(), false);
    // Rows are only hidden, not emptied; missing ones are skipped.
    for (const engine::Ref<UIGameOverRankingElement>& row : goRankingElements)
        if (UIGameOverRankingElement* r = row.Get())
            ui::SetShown(&r->gameObject(), false);
}

void GameOverScreenController::OnLocalLeaderboardShown()
{
    if (!LocalLeaderboardFinished.Empty())
        LocalLeaderboardFinished.Invoke();
}

} // namespace game
