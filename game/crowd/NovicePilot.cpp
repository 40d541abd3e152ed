/*
 * Steers team 1's leader by writing stick axes into its own input source, with the delay, aiming
 * error and limited view of a beginner. Each frame Update takes a look if one is due, has Decide
 * pick a direction, and queues it with an error added. Once the reaction time has passed, the
 * queued direction becomes the heading. The stuck and wall checks change that same heading
 * directly, so a later look can replace their choice. The axes are written last, from whatever
 * heading remains.
 */
#include "game/crowd/NovicePilot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/config/GameLayers.h"
#include "game/crowd/Autopilot.h"
#include "game/crowd/MatchView.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"

namespace game {

namespace {

// Seconds between two looks at the screen; each look is acted on a reaction time later.
constexpr float kLookSeconds = 0.1f;

// Positive angles turn counterclockwise with x to the right and y up: {0, 1} turned by 90 becomes
// {-1, 0}.
engine::Vec2 Rotate(engine::Vec2 v, float degrees)
{
    const float r = degrees * engine::kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float AngleBetween(engine::Vec2 a, engine::Vec2 b)
{
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN;
    // hence the clamp.
    const float dot =
        std::clamp(a.Normalized().x * b.Normalized().x + a.Normalized().y * b.Normalized().y, -1.0f, 1.0f);
    return std::acos(dot) * engine::kRad2Deg;
}

} // namespace

void NovicePilot::OnEnable()
{
    // An input source that is already set is left in place. _installed records whether this pilot
    // set its own, so OnDisable knows if there is one to take back.
    if (!engine::Input::Source()) {
        engine::Input::SetSource(&_input);
        _installed = true;
    }
    // Drawn once per enable, so the looks queued afterwards share one delay and come due in the
    // order they were taken.
    _reaction = engine::Random::Range(settings.minReactionSeconds, settings.maxReactionSeconds);
}

void NovicePilot::OnDisable()
{
    _input.ClearAxes();
    // Another source may have been set in the meantime; that one must stay.
    if (_installed && engine::Input::Source() == &_input)
        engine::Input::SetSource(nullptr);
    _installed = false;
}

bool NovicePilot::OnScreen(engine::Vec2 p) const
{
    const engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return false;
    const engine::Vec3 v = camera->WorldToViewportPoint({p.x, 0, p.y});
    // A point behind the camera can still project into the 0 to 1 range, so depth is tested too.
    return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

bool NovicePilot::Blocked(engine::Vec2 from, engine::Vec2 direction) const
{
    const uint32_t mask = engine::LayerMask::Bit(Layers::kObstacle);
    return static_cast<bool>(engine::Physics2D::Linecast(from, from + direction * settings.lookAhead, mask));
}

void NovicePilot::Update()
{
    const MinionManager* registry = MinionManager::Instance();
    const MinionLeader* leader = registry ? registry->GetLeader(1) : nullptr;
    const IMatchState* match = MatchView::State();
    // Dropping the queue keeps looks from before the interruption from being acted on when play
    // resumes.
    if (!leader || leader->IsDead || (match && !match->GameRunning())) {
        _input.ClearAxes();
        _pending.clear();
        return;
    }
    const float now = engine::Time::TimeSinceStart();
    const engine::Vec2 p = leader->PositionCached;

    // Wedged against a wall or in a corner: a person notices after a moment and pulls back the other way.
    if (now - _lastProgress >= settings.stuckSeconds) {
        // The position is sampled once per stuckSeconds, so this measures net displacement:
        // circling back to the same spot also counts as stuck.
        if ((p - _lastPosition).SqrMagnitude() < settings.stuckDistance * settings.stuckDistance &&
            now >= _unstickUntil) {
            // Within 70 degrees either side of straight back.
            _heading = Rotate(_heading, engine::Random::Range(110.0f, 250.0f));
            // During this second, due looks are discarded and the wall check is skipped, so the
            // turn is held.
            _unstickUntil = now + 1.0f;
            _pending.clear();
        }
        _lastPosition = p;
        _lastProgress = now;
    }

    if (now >= _nextLook) {
        _nextLook = now + kLookSeconds;
        const engine::Vec2 meant = Decide(*leader, _meant);
        // The hand's error holds while the aim stays about the same, and is drawn again when it turns.
        if (_pending.empty() || AngleBetween(meant, _meant) > 30)
            _error = engine::Random::Range(-settings.headingErrorDegrees, settings.headingErrorDegrees);
        // With a reaction of 0.3, a look at 2.0 is acted on in the first frame at or after 2.3,
        // while newer looks queue behind it.
        _pending.push_back({now + _reaction, Rotate(meant, _error)});
        _meant = meant;
    }
    // If several looks are due in one frame, the newest wins.
    while (!_pending.empty() && _pending.front().at <= now) {
        if (now >= _unstickUntil)
            _heading = _pending.front().direction;
        _pending.pop_front();
    }
    // Tries 45 degrees left, 45 right, 90 left and so on, taking the first clear direction. If all
    // are blocked the heading stays, and the stuck check has to resolve it.
    if (now >= _unstickUntil && _heading.SqrMagnitude() > 0 && Blocked(p, _heading))
        for (float step = 45; step <= 180; step += 45) {
            const engine::Vec2 left = Rotate(_heading, step), right = Rotate(_heading, -step);
            if (!Blocked(p, left)) {
                _heading = left;
                break;
            }
            if (!Blocked(p, right)) {
                _heading = right;
                break;
            }
        }
    const IMatchArea* spawner = MatchView::Area();
    if (_heading.SqrMagnitude() > 0)
        _input.SetAxes(Autopilot::StickFor(_heading, spawner ? spawner->CamRotation() : 0.0f));
}

// Flee, chase, gather, carry on: the first that yields a direction wins. The registry must exist;
// Update ensures that by finding the leader through it first.
engine::Vec2 NovicePilot::Decide(const MinionLeader& leader, engine::Vec2 previous)
{
    const MinionManager* registry = MinionManager::Instance();
    const engine::Vec2 p = leader.PositionCached;
    const int ours = leader.GetTeamSize();

    // Bigger crowds on screen that have come close: away from them.
    engine::Vec2 away;
    for (int team = 2; team <= registry->GetNbTeam(); ++team) {
        const MinionLeader* other = registry->GetLeader(team);
        if (!other || other->IsDead || !OnScreen(other->PositionCached))
            continue;
        const int theirs = registry->GetTeamSize(team);
        if (theirs <= ours)
            continue;
        // The radius grows with the root of the crowd's size: 100 members add 12 units to
        // fleeDistance, 400 add 24.
        const float danger = settings.fleeDistance + 1.2f * std::sqrt(static_cast<float>(theirs));
        const engine::Vec2 d = p - other->PositionCached;
        const float distance = d.Magnitude();
        if (distance < danger && distance > 0.0001f)
            away += d / distance;
    }
    // Threats weigh the same whatever their distance, so two on opposite sides cancel out and the
    // choice falls through to chasing or gathering.
    if (away.SqrMagnitude() > 1e-6f)
        return away.Normalized();

    // A plainly smaller crowd close by: go for it.
    if (ours >= 1) {
        // Compared as squared distances; starting at the limit rules out anything at or beyond
        // chaseDistance.
        float best = settings.chaseDistance * settings.chaseDistance;
        engine::Vec2 prey;
        bool found = false;
        for (int team = 2; team <= registry->GetNbTeam(); ++team) {
            const MinionLeader* other = registry->GetLeader(team);
            if (!other || other->IsDead || !OnScreen(other->PositionCached))
                continue;
            if (registry->GetTeamSize(team) > ours - settings.chaseMargin)
                continue;
            const float d2 = (other->PositionCached - p).SqrMagnitude();
            if (d2 < best) {
                best = d2;
                prey = other->PositionCached;
                found = true;
            }
        }
        if (found && (prey - p).SqrMagnitude() > 1e-6f)
            return (prey - p).Normalized();
    }

    // The nearest bunch of pedestrians on screen.
    const engine::Camera* camera = engine::Camera::main();
    // Scales with camera height: 40 units at height 20, but never under 30. Without a camera the
    // search is skipped.
    const float radius = camera ? std::max(30.0f, 2.0f * camera->transform().position().y) : 0.0f;
    if (radius > 0) {
        const MinionManager* r = MinionManager::Instance();
        const auto colliders =
            engine::Physics2D::OverlapCircleAll(p, radius, engine::LayerMask::Bit(r->MinionNeutralLayer));
        struct Cell {
            int count = 0;
            engine::Vec2 sum;
        };
        std::map<std::pair<int, int>, Cell> cells;
        for (const engine::Collider2D* c : colliders) {
            const engine::Vec2 at = c->WorldCenter();
            if (!OnScreen(at))
                continue;
            // floor keeps cells equally wide across zero; a plain cast would merge -0.5 and 0.5
            // into one.
            Cell& cell = cells[{static_cast<int>(std::floor(at.x / settings.gatherCell)),
                                static_cast<int>(std::floor(at.y / settings.gatherCell))}];
            ++cell.count;
            cell.sum += at;
        }
        float bestScore = 0;
        engine::Vec2 target;
        for (const auto& [key, cell] : cells) {
            const engine::Vec2 centre = cell.sum / static_cast<float>(cell.count);
            // Distance discounts size: 10 pedestrians 20 units away score 10 / 6, about 1.7, and
            // lose to 4 at 4 units, which score 2.
            const float score = static_cast<float>(cell.count) / (1.0f + (centre - p).Magnitude() / 4.0f);
            if (score > bestScore) {
                bestScore = score;
                target = centre;
            }
        }
        if (bestScore > 0 && (target - p).SqrMagnitude() > 1e-6f)
            return (target - p).Normalized();
    }
    // Nothing worth going for on screen: walk on, or off somewhere when not moving yet.
    if (previous.SqrMagnitude() < 1e-6f)
        return Rotate({0, 1}, engine::Random::Range(0.0f, 360.0f));
    // This is the aim before the hand's error, so repeating it does not add up errors.
    return previous;
}

} // namespace game
