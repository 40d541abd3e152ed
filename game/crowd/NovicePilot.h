#pragma once
// Plays the player's leader as someone in their first matches does, for the headless runner's balance runs:
// it knows only what the main camera shows (pedestrians and crowds on screen, the crowds' counts), reacts a
// human 0.25-0.4 s late (drawn once per match from the seeded stream), holds the stick a little off the
// heading it means, heads for the nearest bunch of pedestrians it sees, runs from a bigger crowd only once it
// is close, goes for a crowd only when it is plainly smaller and near, and walks on when the screen is empty.
// No navigation mesh: it turns when a building is in its way and backs off when it is wedged.

#include <deque>

#include "engine/core/Math.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/Component.h"

namespace game {

class MinionLeader;

class NovicePilot : public engine::Component {
public:
    struct Settings {
        float minReactionSeconds = 0.25f;
        float maxReactionSeconds = 0.4f;
        float headingErrorDegrees = 18; // the stick lands up to this far either side of the meant heading
        float fleeDistance = 7;         // a bigger crowd is noticed this close, plus its spread
        int chaseMargin = 6;            // a crowd is plainly smaller when at least this many below ours
        float chaseDistance = 14;
        float gatherCell = 6;      // pedestrians seen in one square of this size make a bunch
        float lookAhead = 3.5f;    // a building closer than this along the heading is turned from
        float stuckSeconds = 1.5f; // less than stuckDistance moved in this long is wedged
        float stuckDistance = 1.2f;
    } settings;

    float ReactionSeconds() const { return _reaction; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Intent {
        float at = 0; // match-clock seconds at which the hand acts on it
        engine::Vec2 direction;
    };
    engine::Vec2 Decide(const MinionLeader& leader, engine::Vec2 previous);
    bool OnScreen(engine::Vec2 p) const;
    bool Blocked(engine::Vec2 from, engine::Vec2 direction) const;

    engine::ScriptedInput _input;
    bool _installed = false;
    float _reaction = 0.3f;
    float _nextLook = 0;
    std::deque<Intent> _pending;
    engine::Vec2 _heading; // what the hand is doing now, world plane; zero: the stick is not touched yet
    engine::Vec2 _meant;
    float _error = 0; // degrees the hand is off the meant heading
    engine::Vec2 _lastPosition;
    float _lastProgress = 0;
    float _unstickUntil = 0;
};

} // namespace game
