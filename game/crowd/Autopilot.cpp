/*
 * Each frame this turns the situation of team 1's leader into a stick position on a scripted
 * input. Decide picks a goal from the threats, prey and neutrals nearby, SetTarget turns a goal
 * position into a path, FollowPath gives the heading along it and AvoidObstacles bends that
 * heading around what lies ahead. Fleeing and unsticking skip the path and steer by a direction
 * alone. The outcome stays in _direction, which the next frame falls back on when it finds no
 * heading. _frame times both the decisions and the stuck check, and stands still while there is no
 * living leader.
 */
#include "game/crowd/Autopilot.h"
#include "game/config/GameLayers.h"

#include <cmath>
#include <map>
#include <utility>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "game/arena/Navigation.h"
#include "game/crowd/MatchView.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"

namespace game {

namespace {

// Positive degrees turn counter-clockwise with y up: {0, 1} turned by 90 becomes {-1, 0}.
engine::Vec2 Rotate(engine::Vec2 v, float degrees)
{
    const float r = degrees * engine::kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

int NeutralLayer()
{
    const MinionManager* registry = MinionManager::Instance();
    return registry ? registry->MinionNeutralLayer : Layers::kMinionTeamNeutral;
}

} // namespace

engine::Vec2 Autopilot::StickFor(engine::Vec2 worldDirection, float camRotationDegrees)
{
    // The player's control adds the camera angle to the stick's heading: take it off again.
    return Rotate(worldDirection.Normalized(), -camRotationDegrees);
}

void Autopilot::OnEnable()
{
    // A source that is already installed is left in place. _installed remembers whether OnDisable
    // has anything to undo; with externalInput set, nothing is installed here.
    if (!externalInput && !engine::Input::Source()) {
        engine::Input::SetSource(&_input);
        _installed = true;
    }
}

void Autopilot::OnDisable()
{
    // An external input can outlive this component, so its axes must not keep the last push. The
    // source is then removed only if it is still _input, which keeps one that was set by others in
    // the meantime.
    InputToDrive().ClearAxes();
    if (_installed && engine::Input::Source() == &_input)
        engine::Input::SetSource(nullptr);
    _installed = false;
}

void Autopilot::Update()
{
    const MinionManager* registry = MinionManager::Instance();
    const MinionLeader* leader = registry ? registry->GetLeader(1) : nullptr;
    if (!leader || leader->IsDead) {
        InputToDrive().ClearAxes();
        // With no goal, the first frame with a living leader decides at once instead of waiting
        // for the next multiple of decisionFrames.
        _goal = Goal::None;
        return;
    }
    const engine::Vec2 p = leader->PositionCached;
    const IMatchState* match = MatchView::State();
    // Without a match state the match counts as running.
    const bool playing = !match || match->GameRunning();

    // No progress for a while (wedged against a building or a corner of the map): break free sideways.
    if (!playing || _frame - _lastProgressFrame >= settings.stuckCheckFrames) {
        // Outside a running match the reference point below moves along every frame, so waiting
        // for the start never counts as being stuck. In play the distance is measured once per
        // stuckCheckFrames, and a leader already breaking free is not turned again.
        if (playing && _goal != Goal::Unstick &&
            (p - _lastProgressPosition).SqrMagnitude() < settings.stuckDistance * settings.stuckDistance) {
            _goal = Goal::Unstick;
            _unstickLeft = settings.unstickFrames;
            // The range is centred on 180 degrees, so the new heading points at least partly
            // backwards, away from whatever stopped the leader.
            _direction = Rotate(_direction, engine::Random::Range(100.0f, 260.0f));
        }
        _lastProgressPosition = p;
        _lastProgressFrame = _frame;
    }

    if (_goal == Goal::Unstick) {
        // The countdown begins in the same frame that set it. With 24, the 24th pass clears the
        // goal, that frame steers by the old path again and the next one decides anew.
        if (--_unstickLeft <= 0)
            _goal = Goal::None;
    } else if (_goal == Goal::None || _frame % settings.decisionFrames == 0) {
        Decide(*leader);
    }

    engine::Vec2 direction = _direction;
    if (_goal == Goal::Flee)
        direction = _fleeDirection;
    else if (_goal != Goal::Unstick)
        direction = FollowPath(p);
    if (direction == engine::Vec2{})
        direction = _direction;
    // The detour is what gets stored, so while unsticking each frame continues from the last
    // detour and not from the heading first drawn.
    _direction = AvoidObstacles(p, direction.Normalized());

    const IMatchArea* spawner = MatchView::Area();
    InputToDrive().SetAxes(StickFor(_direction, spawner ? spawner->CamRotation() : 0.0f));
    ++_frame;
}

void Autopilot::Decide(const MinionLeader& leader)
{
    // The order of the checks is the priority: survival, then kills, then growth, and wandering
    // when nothing else is in reach.
    const engine::Vec2 p = leader.PositionCached;
    engine::Vec2 target;
    // _fleeDirection is written only when a threat is found.
    if (FindThreat(leader, _fleeDirection)) {
        _goal = Goal::Flee;
        _path.clear();
        return;
    }
    if (FindPrey(leader, target)) {
        _goal = Goal::Chase;
        SetTarget(p, target);
        return;
    }
    if (FindNeutrals(p, target)) {
        _goal = Goal::Gather;
        SetTarget(p, target);
        return;
    }
    const float now = engine::Time::TimeSinceStart();
    // A wander target is kept across decisions, unlike the others, which are searched afresh each
    // time. It is replaced after another goal, when its time is up or within 3 units of it (9 is
    // the square).
    if (_goal != Goal::Wander || now > _wanderUntil || (p - _target).SqrMagnitude() < 9) {
        engine::Vec2 wander = p + engine::Random::InsideUnitCircle() * 40.0f;
        if (IMatchArea* spawner = MatchView::Area())
            wander = spawner->GetRandomPosition();
        _goal = Goal::Wander;
        _wanderUntil = now + settings.wanderSeconds;
        SetTarget(p, wander);
    }
}

bool Autopilot::FindThreat(const MinionLeader& leader, engine::Vec2& away) const
{
    // Relies on Update having got the leader from the manager, so the instance is used without a
    // check.
    const MinionManager* registry = MinionManager::Instance();
    const engine::Vec2 p = leader.PositionCached;
    const int ours = leader.GetTeamSize();
    engine::Vec2 push;
    for (int team = 2; team <= registry->GetNbTeam(); ++team) {
        const MinionLeader* other = registry->GetLeader(team);
        const int theirs = registry->GetTeamSize(team);
        if (!other || other->IsDead || theirs <= ours)
            continue;
        // A crowd spreads roughly with the root of its size around its leader.
        const float danger = settings.dangerBase + 1.2f * std::sqrt(static_cast<float>(theirs));
        // The push fades linearly with distance. A crowd of 25 has a danger radius of 9 + 1.2 * 5
        // = 15, so at distance 5 it pushes with 10 / 15 = 0.67 and at 15 not at all. The lower
        // limit avoids dividing by zero.
        const engine::Vec2 d = p - other->PositionCached;
        const float distance = d.Magnitude();
        if (distance < danger && distance > 0.0001f)
            push += d / distance * ((danger - distance) / danger);
        // Positions are indexed from 0 while team IDs start at 1. Each member within 5 units adds
        // a small push of its own, 0.1 at distance 2.5, so the near edge of a crowd counts as well
        // as its leader.
        for (const engine::Vec2 m : registry->GetMinionsPosition(team - 1)) {
            const engine::Vec2 dm = p - m;
            const float dist = dm.Magnitude();
            if (dist < 5 && dist > 0.0001f)
                push += dm / dist * (0.2f * (5 - dist) / 5);
        }
    }
    // A sum near zero has no direction to normalize; this is also the result when no crowd is
    // close enough.
    if (push.SqrMagnitude() < 1e-6f)
        return false;
    away = push.Normalized();
    return true;
}

bool Autopilot::FindPrey(const MinionLeader& leader, engine::Vec2& target) const
{
    const MinionManager* registry = MinionManager::Instance();
    const engine::Vec2 p = leader.PositionCached;
    const int ours = leader.GetTeamSize();
    if (ours < 1)
        return false; // two lone leaders that touch both die
    // Starting at the squared radius makes one comparison serve as both the range limit and the
    // search for the nearest.
    float best = settings.chaseRadius * settings.chaseRadius;
    bool found = false;
    for (int team = 2; team <= registry->GetNbTeam(); ++team) {
        const MinionLeader* other = registry->GetLeader(team);
        if (!other || other->IsDead)
            continue;
        const int theirs = registry->GetTeamSize(team);
        // With 10 members and a margin of 3, crowds of up to 7 qualify. Lone leaders are exempt
        // from the margin, so even a crowd of 2 may chase them.
        if (theirs != 0 && theirs > ours - settings.chaseMargin)
            continue;
        const float d2 = (other->PositionCached - p).SqrMagnitude();
        if (d2 < best) {
            best = d2;
            target = other->PositionCached;
            found = true;
        }
    }
    return found;
}

bool Autopilot::FindNeutrals(engine::Vec2 from, engine::Vec2& target) const
{
    const auto colliders =
        engine::Physics2D::OverlapCircleAll(from, settings.gatherRadius, engine::LayerMask::Bit(NeutralLayer()));
    if (colliders.empty())
        return false;
    struct Cell {
        int count = 0;
        engine::Vec2 sum;
    };
    std::map<std::pair<int, int>, Cell> cells;
    for (const engine::Collider2D* c : colliders) {
        const engine::Vec2 at = c->WorldCenter();
        // Floor, because a plain cast rounds towards zero and would merge the cells on both sides
        // of an axis: -3 / 6 gives cell -1, not 0.
        const std::pair<int, int> key{static_cast<int>(std::floor(at.x / settings.gatherCell)),
                                      static_cast<int>(std::floor(at.y / settings.gatherCell))};
        Cell& cell = cells[key];
        ++cell.count;
        cell.sum += at;
    }
    float bestScore = -1;
    for (const auto& [key, cell] : cells) {
        // The mean of the bodies, not the middle of the cell, so the leader heads for where they
        // actually stand.
        const engine::Vec2 centre = cell.sum / static_cast<float>(cell.count);
        // Distance discounts the count: 10 neutrals 8 units away score 10 / 2 = 5, as much as 5
        // right here.
        const float score = static_cast<float>(cell.count) / (1.0f + (centre - from).Magnitude() / 8.0f);
        if (score > bestScore) {
            bestScore = score;
            target = centre;
        }
    }
    return bestScore > 0;
}

void Autopilot::SetTarget(engine::Vec2 from, engine::Vec2 target)
{
    _target = target;
    _path.clear();
    Navigation* nav = Navigation::Instance();
    // Without a mesh or a found path, _path stays empty and FollowPath heads straight for _target.
    if (!nav || !nav->World().HasMesh())
        return;
    engine::NavPathResult result = nav->World().FindPath(from, target);
    if (result.Ok())
        _path = std::move(result.corners);
}

engine::Vec2 Autopilot::FollowPath(engine::Vec2 from)
{
    const float reached = settings.waypointReached * settings.waypointReached;
    // A loop, because several corners can lie within reach at once. When none are left, the target
    // itself is the next point.
    while (!_path.empty() && (_path.front() - from).SqrMagnitude() < reached)
        _path.erase(_path.begin());
    const engine::Vec2 next = _path.empty() ? _target : _path.front();
    return (next - from).Normalized();
}

bool Autopilot::Blocked(engine::Vec2 from, engine::Vec2 direction) const
{
    const uint32_t mask = engine::LayerMask::Bit(Layers::kObstacle);
    return static_cast<bool>(engine::Physics2D::Linecast(from, from + direction * settings.lookAhead, mask));
}

engine::Vec2 Autopilot::AvoidObstacles(engine::Vec2 from, engine::Vec2 direction) const
{
    // A zero direction cannot be turned into a candidate, so it is handed back as it is.
    if (direction == engine::Vec2{} || !Blocked(from, direction))
        return direction;
    // Fan out both ways from the wanted direction and take the first clear one.
    for (float step = 20; step <= 160; step += 20)
        for (const float sign : {1.0f, -1.0f}) {
            // The order is +20, -20, +40, -40 and so on up to 160, so the smallest detour wins and
            // the counter-clockwise side wins a tie. If all are blocked, the reverse is returned
            // untested.
            const engine::Vec2 candidate = Rotate(direction, sign * step);
            if (!Blocked(from, candidate))
                return candidate;
        }
    return -direction;
}

} // namespace game
