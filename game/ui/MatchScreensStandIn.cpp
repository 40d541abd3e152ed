/*
 * Ends a match once its result is known: the first game-over event shows the banner through
 * UIManager and, after a real-time delay, records the match and leaves the scene.
 */
#include "game/ui/MatchScreensStandIn.h"

#include "game/match/GameManager.h"
#include "game/ui/UIManager.h"

namespace game {

void MatchScreensStandIn::Start()
{
    if (GameManager* match = GameManager::Instance())
        _results = match->showGameOverScreens.Add([this](bool dead) {
            if (_leaving)
                return;
            // Nothing sets this back, so a repeated event cannot schedule a second ending.
            _leaving = true;
            if (UIManager* screens = UIManager::Instance())
                screens->GameOver(dead);
            Invoke([dead] {
                if (GameManager* m = GameManager::Instance()) {
                    m->NimbraGameEnd(m->EndPosition, dead);
                    m->InterstitialEndGame(dead);
                }
            }, resultsSeconds, /*realTime=*/true);
        });
}

void MatchScreensStandIn::OnDestroy()
{
    if (GameManager* match = GameManager::Instance())
        match->showGameOverScreens.Remove(_results);
}

} // namespace game
