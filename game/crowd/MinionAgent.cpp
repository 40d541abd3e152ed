#include "game/crowd/MinionAgent.h"
#include "game/config/GameLayers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "game/arena/Navigation.h"
#include "game/crowd/MatchView.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionManager.h"

namespace game {

namespace {

constexpr float kMinDirectionLength = 0.00001f;

engine::Vec2 Direction(engine::Vec2 delta)
{
    const float length = delta.Magnitude();
    return length > kMinDirectionLength ? delta / length : engine::Vec2{};
}

constexpr int kWayOutDirections = 16;
constexpr float kStepOut = 0.3f;             // how far past a building's face the way out of it ends
constexpr float kExitReachedSquared = 0.01f; // the end of that way counts as reached within 0.1 units

uint32_t BuildingMask() { return engine::LayerMask::Bit(Layers::kObstacle); }

engine::Vec2 Around(int i)
{
    const float angle = 2 * engine::kPi * static_cast<float>(i) / kWayOutDirections;
    return {std::cos(angle), std::sin(angle)};
}

/// Whether a walk straight from `from` to `to` passes through no building.
bool ClearWalk(engine::Vec2 from, engine::Vec2 to) { return !engine::Physics2D::Linecast(from, to, BuildingMask()); }

/// From inside a building: the point just past its nearest face. Each line cast comes in from outside toward
/// `from`; the last face it crosses is that of the building `from` stands in.
std::optional<engine::Vec2> WayOutOfBuilding(engine::Vec2 from)
{
    if (engine::Physics2D::OverlapCircleAll(from, 0.01f, BuildingMask()).empty())
        return std::nullopt;
    std::optional<engine::Vec2> best;
    float nearest = 0;
    for (int i = 0; i < kWayOutDirections; ++i) {
        const engine::Vec2 direction = Around(i);
        const auto hits =
            engine::Physics2D::LinecastAll(from + direction * MinionAgent::kWayBackRadius, from, BuildingMask());
        const auto face = std::max_element(hits.begin(), hits.end(),
                                           [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
        if (face == hits.end() || face->fraction >= 1)
            continue;
        const float distance = (face->point - from).SqrMagnitude();
        if (!best || distance < nearest) {
            nearest = distance;
            best = face->point + direction * kStepOut;
        }
    }
    return best;
}

struct Way {
    std::vector<engine::Vec2> points;
    bool outOfBuilding = false; // the first point is just past the face of the building it starts in
};

/// The way back to the streets for a pedestrian standing off the walkable area: out of the building it stands
/// in, if any, then to the nearest point of the mesh it can reach in a straight line. The nearest point of all
/// may lie beyond a building (from a gap between two buildings narrower than the mesh's clearance, across the
/// nearer one), so points of the mesh near spots around it are tried too, nearest ring first; when none is in
/// the open, the nearest point of all, as before.
Way WayBack(engine::NavWorld& world, engine::Vec2 from)
{
    Way way;
    if (const auto out = WayOutOfBuilding(from)) {
        way.points.push_back(*out);
        way.outOfBuilding = true;
        from = *out;
    }
    engine::Vec2 street;
    if (!world.ClosestPoint(from, street, MinionAgent::kWayBackRadius))
        return way;
    if (!ClearWalk(from, street)) {
        constexpr float kReaches[] = {2, 4, 8, 16};
        bool found = false;
        float best = 0;
        for (float reach : kReaches) {
            for (int i = 0; i < kWayOutDirections; ++i) {
                engine::Vec2 candidate;
                if (!world.ClosestPoint(from + Around(i) * reach, candidate, MinionAgent::kWayBackRadius))
                    continue;
                const float distance = (candidate - from).SqrMagnitude();
                if ((!found || distance < best) && ClearWalk(from, candidate)) {
                    found = true;
                    best = distance;
                    street = candidate;
                }
            }
            if (found)
                break; // a nearer ring found a way out: farther ones would only find longer walks
        }
    }
    way.points.push_back(street);
    return way;
}

} // namespace

void MinionAgent::Awake() { _body = engine::Ref<MinionBase>(gameObject().GetComponent<MinionBase>()); }

void MinionAgent::OnEnable()
{
    const MinionManager* registry = MinionManager::Instance();
    gameObject().layer = registry ? registry->MinionNeutralLayer : Layers::kMinionTeamNeutral;
    if (MinionBase* body = _body.Get())
        if (engine::Rigidbody2D* rb = body->references.rigidbody.Get())
            rb->SetKinematic(true);
    ReadPosition();
}

void MinionAgent::OnDisable()
{
    CancelRequest();
    // Only a switch of the agent itself hands the body to the crowd; a deactivated object keeps its set-up.
    if (enabled())
        return;
    const MinionManager* registry = MinionManager::Instance();
    gameObject().layer = registry ? registry->MinionFollowerLayer : Layers::kMinion;
    if (MinionBase* body = _body.Get())
        if (engine::Rigidbody2D* rb = body->references.rigidbody.Get())
            rb->SetKinematic(false);
}

void MinionAgent::OnDestroy() { CancelRequest(); }

void MinionAgent::ReadPosition()
{
    _position = engine::ToPlane(transform().position());
    _nodePosition = _position;
}

void MinionAgent::Active()
{
    _active = true;
    ReadPosition();
}

void MinionAgent::Desactive() { _active = false; }

void MinionAgent::SetDetectCollisions(bool detect)
{
    if (MinionBase* body = _body.Get())
        body->SetColliderEnabled(detect);
}

void MinionAgent::CancelRequest()
{
    if (_requestId != 0)
        if (Navigation* nav = Navigation::Instance())
            nav->Cancel(_requestId);
    _requestId = 0;
}

void MinionAgent::ResetDestination()
{
    CancelRequest();
    Navigation* nav = Navigation::Instance();
    IMatchArea* spawner = MatchView::Area();
    if (!nav || (!destinationProvider && !spawner))
        return; // nothing to ask yet; the next step asks again
    const engine::Vec2 destination = destinationProvider ? destinationProvider() : spawner->GetRandomPosition();
    _waypoints.clear();
    _leavingBuilding = false;
    _computingPath = true;
    const uint64_t generation = ++_requestGeneration;
    engine::Ref<MinionAgent> self(this);
    _requestId = nav->RequestPath(_position, destination, [self, generation](const engine::NavPathResult& result) {
        if (MinionAgent* agent = self.Get())
            agent->OnPath(generation, result);
    });
}

void MinionAgent::OnPath(uint64_t generation, const engine::NavPathResult& result)
{
    if (generation != _requestGeneration)
        return;
    _requestId = 0;
    if (result.status == engine::NavPathStatus::StartOffMesh) {
        // Released off the streets (inside a building, a member carried there in the katamari ball with its
        // collider off, or in a gap narrower than the mesh keeps clear): the pedestrian walks out by the
        // nearest face and on to the nearest street it can reach in a straight line, and its next request
        // starts from there.
        Navigation* nav = Navigation::Instance();
        if (Way way = nav ? WayBack(nav->World(), _position) : Way{}; !way.points.empty()) {
            _waypoints = std::move(way.points);
            _leavingBuilding = way.outOfBuilding;
            _computingPath = false;
            _rotateNow = true;
        }
        return;
    }
    // Any other failed path is dropped and the request stays outstanding: the pedestrian stands until it is
    // given a new destination (it joins a team, or the map changes).
    if (!result.Ok())
        return;
    _waypoints = result.corners;
    _leavingBuilding = false;
    _computingPath = false;
    _rotateNow = true;
}

void MinionAgent::Turn(engine::Vec2 direction)
{
    if (MinionBase* body = _body.Get())
        body->GetAvatar().SetRotation(engine::Quat::LookRotation(engine::ToWorld(direction), engine::Vec3::Up()));
}

void MinionAgent::UpdateVelocity()
{
    if (!_active || !isActiveAndEnabled())
        return;
    if (IsMatchPaused()) {
        _wasPaused = true;
        return;
    }
    _wasPaused = false;
    const float dt = engine::Time::DeltaTime();
    // Whoever placed the body since the last step (a spawn, a grant) decides where the walk goes on from.
    const engine::Vec3 node = transform().position();
    if (engine::ToPlane(node) != _nodePosition)
        ReadPosition();
    MinionBase* body = _body.Get();

    if (body && body->IsGrabbed()) {
        const MinionManager* registry = MinionManager::Instance();
        const engine::Vec2 target = registry ? registry->GetLeaderPosition(1) : _position;
        _currentDirection = Direction(target - _position);
        if (_currentDirection != engine::Vec2{})
            Turn(_currentDirection);
        _position += _currentDirection * (kGrabbedSpeed * dt);
    } else {
        bool dropped = false;
        // The way out of a building is walked to its end: cut short, the walk on would run along the wall inside.
        const float reached = _leavingBuilding ? kExitReachedSquared : kWaypointReachedSquared;
        if (!_waypoints.empty() && (_waypoints.front() - _position).SqrMagnitude() <= reached) {
            _waypoints.erase(_waypoints.begin());
            _leavingBuilding = false;
            dropped = true;
        }
        if (!_waypoints.empty()) {
            _currentDirection = Direction(_waypoints.front() - _position);
            if ((dropped || _rotateNow) && _currentDirection != engine::Vec2{}) {
                Turn(_currentDirection);
                _rotateNow = false;
            }
            // The way out ends exactly where it was found: stepping past it, the walk could swing around it.
            const float step = kSpeed * dt;
            _position += _currentDirection *
                         (_leavingBuilding ? std::min(step, (_waypoints.front() - _position).Magnitude()) : step);
        }
    }

    if (_waypoints.empty() && !_computingPath)
        ResetDestination();

    // Nodes of standing pedestrians are left alone: every write makes the physics world move the body.
    const engine::Vec3 placed{_position.x, node.y, _position.y}; // the height is the spawner's
    if (node != placed) {
        transform().SetPosition(placed);
        _nodePosition = engine::ToPlane(transform().position());
    }
}

} // namespace game
