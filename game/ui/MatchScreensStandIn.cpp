#include "game/ui/MatchScreensStandIn.h"

#include "game/match/GameManager.h"
#include "game/match/TimerManager.h"

namespace game {

void MatchScreensStandIn::Start()
{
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
    if (TimerManager* timer = TimerManager::Instance()) {
        timer->halfTimeReached.Remove(_halfTime);
        timer->extraTimeOffered.Remove(_extraTime);
    }
}

} // namespace game
