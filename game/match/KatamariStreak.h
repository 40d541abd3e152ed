#pragma once
// The player's kill streak and the katamari it launches: every third step the kill-streak bar takes starts
// the katamari for the configured seconds (the upgrade economy's when that upgrade is in use), and a timer on
// the host component ends it. Owned by the match controller, which keeps the counts for the match record.
// Main thread only.

#include "engine/scene/Routine.h"

namespace engine {
class Component;
}

namespace game {

class KatamariStreak {
public:
    /// One kill credited to the player: the bar's step, and the katamari on every third. The cancel timer
    /// runs on host, which owns this object.
    void Count(engine::Component& host);
    void Launch(float delayToHide);
    void Cancel();

    int Streak() const { return _streak; }
    /// Katamari launches this match, and whether one rolls now.
    int Launches() const { return _launches; }
    bool Active() const { return _active; }

private:
    int _streak = 0;
    int _launches = 0;
    bool _active = false;
    engine::RoutineHandle _cancel;
};

} // namespace game
