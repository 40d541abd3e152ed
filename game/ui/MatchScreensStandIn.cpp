#include "game/ui/MatchScreensStandIn.h"

#include "game/match/GameManager.h"
#include "game/match/TimerManager.h"
#include "game/ui/UIManager.h"

namespace game {

void MatchScreensStandIn::Start()
{
    if (GameManager* match = GameManager::Instance())
        _results = match->showGameOverScreens.Add([this](bool dead) {
            if (_leaving)
                return;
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
    TimerManager* timer = TimerManager::Instance();
    if (!timer)
        return;
    _halfTime = timer->halfTimeReached.Add([this] {
        Invoke([] {
            if (TimerManager* t = TimerManager::Instance())
                t->ResumeGame();
        }, halfTimePause, /*realTime=*/true);
    });
    _extraTime = timer->extraTimeOffered.Add([] {
        if (GameManager* match = GameManager::Instance())
            match->GameOver(false);
    });
}

void MatchScreensStandIn::OnDestroy()
{
    if (GameManager* match = GameManager::Instance())
        match->showGameOverScreens.Remove(_results);
    if (TimerManager* timer = TimerManager::Instance()) {
        timer->halfTimeReached.Remove(_halfTime);
        timer->extraTimeOffered.Remove(_extraTime);
    }
}

} // namespace game
