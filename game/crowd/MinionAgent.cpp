#include "game/crowd/MinionAgent.h"
#include "game/config/GameLayers.h"

#include "engine/core/Time.h"
#include "engine/physics/LayerMask.h"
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
        // Released inside a building (a member carried there in the katamari ball, its collider off): the
        // pedestrian walks straight out to the nearest street, and its next request starts from there.
        Navigation* nav = Navigation::Instance();
        engine::Vec2 street;
        if (nav && nav->World().ClosestPoint(_position, street, kWayBackRadius)) {
            _waypoints = {street};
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
        if (!_waypoints.empty() && (_waypoints.front() - _position).SqrMagnitude() <= kWaypointReachedSquared) {
            _waypoints.erase(_waypoints.begin());
            dropped = true;
        }
        if (!_waypoints.empty()) {
            _currentDirection = Direction(_waypoints.front() - _position);
            if ((dropped || _rotateNow) && _currentDirection != engine::Vec2{}) {
                Turn(_currentDirection);
                _rotateNow = false;
            }
            _position += _currentDirection * (kSpeed * dt);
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
