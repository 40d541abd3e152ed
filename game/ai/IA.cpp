/*
 * Steers an opponent leader by keeping a desired heading and a time to hold it. Update turns the
 * body a little toward that heading each frame and drives it along its actual facing, then starts
 * a new search when the hold time has run out. The search, the look-ahead and obstacle contacts
 * all write the heading through SetHeading, so the latest one replaces the others and restarts the
 * timer. Pausing freezes the body and the timers; the home screen skips the whole step.
 */
#include "game/ai/IA.h"
#include "game/config/GameLayers.h"

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "game/ai/AIDifficulty.h"
#include "game/boot/GameConstants.h"
#include "game/crowd/MatchView.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionManager.h"

namespace game {

namespace {

float RotationSpeed() { return Constants().BaseRotationSpeed; }

// Normalising a vector this short gives the zero vector.
constexpr float kNormaliseEpsilon = 0.00001f;

engine::Vec3 NormalisedOrZero(engine::Vec3 v)
{
    // A target at the leader's own position would otherwise cause a division by zero.
    const float length = v.Magnitude();
    return length > kNormaliseEpsilon ? v / length : engine::Vec3{};
}

engine::Vec3 Flat(engine::Vec2 v) { return {v.x, v.y, 0}; }

// Component-wise interpolation along the shorter arc, then normalised: cheaper than a spherical one, and the
// turn is a fraction of the remaining angle per frame anyway.
engine::Quat NLerp(engine::Quat a, engine::Quat b, float t)
{
    t = engine::math::Clamp01(t);
    // A quaternion and its negation are the same rotation; flipping one when the dot product is
    // negative makes the blend take the short way round.
    if (engine::Quat::Dot(a, b) < 0)
        b = {-b.x, -b.y, -b.z, -b.w};
    return engine::Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
}

MinionBase* MemberOf(engine::Collider2D& collider)
{
    if (MinionManager* registry = MinionManager::Instance())
        return registry->GetMinionFromCollider(collider);
    return collider.gameObject().GetComponentInParent<MinionBase>();
}

bool IsCrowdLayer(int layer)
{
    if (const MinionManager* registry = MinionManager::Instance())
        return registry->IsMinionLayer(layer);
    return layer == Layers::kMinion || layer == Layers::kMinionTeamNeutral;
}

template <typename T>
T* PickOne(const std::vector<T*>& entries)
{
    // The list must not be empty. An entry listed several times is proportionally more likely to
    // be drawn.
    return entries[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(entries.size())))];
}

} // namespace

float IA::HeadingAngle(engine::Vec3 direction)
{
    // atan2 measures from the x axis, hence the 90 degree shift. Adding 360 keeps the value
    // positive before fmod: (1, 0) gives 0 - 90 + 360 = 270, and (-1, 0) gives 180 - 90 + 360 =
    // 450, which wraps to 90.
    const float degrees = std::atan2(direction.y, direction.x) * engine::kRad2Deg;
    return std::fmod(degrees - 90.0f + 360.0f, 360.0f);
}

engine::Quat IA::HeadingRotation(float degrees)
{
    // A counter-clockwise turn on the plane is a negative turn about world y (see Rigidbody2D).
    return engine::Quat::AngleAxis(-degrees, engine::Vec3::Up());
}

void IA::Awake() { TakeReferences(); }

void IA::TakeReferences()
{
    if (!_rigid)
        _rigid = gameObject().GetComponent<engine::Rigidbody2D>();
    if (!_owner)
        _owner = gameObject().GetComponent<MinionBase>();
    // Both crowd layers: wandering pedestrians are on "MinionTeam_Neutral", team members and standing
    // pedestrians on "Minion". On "Minion" alone the search would never see a wandering pedestrian.
    _minionLayer = engine::LayerMask::GetMask({"Minion", "MinionTeam_Neutral"});
}

void IA::Start()
{
    // The template may add this component before the body and the crowd member.
    TakeReferences();
    // A random phase from 0 to 9 spreads the leaders' line casts over different frames.
    checkAheadFrameId = engine::Random::Range(0, kLookAheadPeriod);
    SetCurrentDirection();
}

engine::Vec2 IA::Position() const { return engine::ToPlane(transform().position()); }

engine::Vec2 IA::Facing() const { return engine::ToPlane(transform().forward()); }

void IA::SetHeading(engine::Vec3 direction, float switchTime)
{
    _currentDirection = direction;
    _directionTimeSwitch = switchTime;
    _directionTime = 0;
}

void IA::Update()
{
    const IMatchState* match = MatchView::State();
    if (match && match->IsOnHome())
        return;
    engine::Rigidbody2D* body = _rigid.Get();
    // While paused, the body is stopped and made kinematic so that contacts cannot push it.
    // _oldVelocity is left untouched here, because the first frame after the pause restores it.
    if (IsMatchPaused()) {
        _wasPaused = true;
        if (body) {
            body->SetVelocity({});
            body->SetKinematic(true);
        }
        return;
    }
    if (_wasPaused) {
        _wasPaused = false;
        if (body) {
            body->SetVelocity({_oldVelocity.x, _oldVelocity.y});
            body->SetKinematic(false);
        }
    }

    const float dt = engine::Time::DeltaTime();
    const engine::Quat target = HeadingRotation(HeadingAngle(_currentDirection));
    // The fraction is clamped inside NLerp, so a long frame ends on the target instead of turning
    // past it. A rotation speed of 5 and a 0.02 s frame cover about a tenth of the remaining turn.
    transform().SetRotation(NLerp(transform().rotation(), target, dt * RotationSpeed()));

    if (body) {
        // Velocity follows the facing, not the desired heading, so the leader runs a curve while
        // it turns. The speed is read again each frame and so follows the magnet period.
        body->SetVelocity(Facing() * GetAISpeed());
        _oldVelocity = Flat(body->velocity());
    }

    _directionTime += dt;
    if (_directionTime > _directionTimeSwitch)
        SetCurrentDirection();

    if (_frameCount % kLookAheadPeriod == checkAheadFrameId)
        CheckAhead();
    // The counter takes 1000 values, a multiple of the period, so the wrap keeps the spacing:
    // phase 3 looks at frame 993 and then at frame 3, ten frames later.
    _frameCount = _frameCount + 1 > kFrameCountMax ? 0 : _frameCount + 1;
}

void IA::SetCurrentDirection()
{
    const engine::Vec2 p = Position();
    const MinionBase* self = _owner.Get();
    const int size = self ? self->GetTeamSize() : 0;
    // Without a crowd member the size and team are 0, so no crowd can count as smaller and none is
    // skipped as its own.
    const int ownTeam = self ? self->GetTeamID() : 0;
    std::vector<MinionBase*> neutrals;
    std::vector<MinionBase*> smaller;
    std::vector<MinionBase*> larger;
    std::vector<engine::Collider2D*> found;
    const engine::PhysicsWorld2D* world = engine::PhysicsWorld2D::Current();

    float radius = kSearchStartRadius;
    // Each pass searches a wider circle from the same centre. With one collider each, a larger
    // crowd's member 8 units away is listed at radii 10, 15 and 20, one at 17 units only at 20; if
    // the first neutral appears at 20, the nearer one is three times as likely to be picked.
    // Without a physics world the loop is skipped and a random heading is taken.
    for (int step = 0; step < kSearchSteps && world; ++step, radius += kSearchRadiusStep) {
        // The groups are deliberately not emptied between radii: what is near weighs more in the draws.
        world->OverlapCircleAll(p, radius, _minionLayer, found);
        for (engine::Collider2D* collider : found) {
            MinionBase* m = MemberOf(*collider);
            // The leader's own crowd (its body included) is neither prey nor threat: counted among the larger
            // crowds, it would make the leader flee its own members.
            if (!m || (ownTeam > 0 && m->GetTeamID() == ownTeam))
                continue;
            if (m->GetTeamID() == 0)
                neutrals.push_back(m);
            else if (m->GetTeamSize() < size)
                smaller.push_back(m);
            else
                larger.push_back(m);
        }
        // A neutral in range is required before anything is decided; until then other crowds are
        // only collected, even very close ones.
        if (neutrals.empty())
            continue;

        // The draw is made only when a larger crowd was found. If it fails, the leader may still
        // chase or gather in the same pass.
        if (!larger.empty() && engine::Random::Value() <= GetAIDefensive()) {
            const engine::Vec2 away = p - engine::ToPlane(PickOne(larger)->transform().position());
            // The distance plus one serves as the hold time in seconds: a threat 6 units away is
            // fled for 7 seconds.
            SetHeading(NormalisedOrZero(Flat(away)), away.Magnitude() + 1);
            ++_decisions.flee;
            return;
        }
        MinionBase* target = nullptr;
        if (!smaller.empty() && engine::Random::Value() <= GetAIAggresion()) {
            target = PickOne(smaller);
            ++_decisions.chase;
        } else {
            // Cannot be empty here, since passes without neutrals were skipped above.
            target = PickOne(neutrals);
            ++_decisions.gather;
        }
        const engine::Vec2 toward = engine::ToPlane(target->transform().position()) - p;
        SetHeading(NormalisedOrZero(Flat(toward)), toward.Magnitude() + 1);
        return;
    }

    const float x = engine::Random::Range(-1.0f, 1.0f);
    const float y = engine::Random::Range(-1.0f, 1.0f);
    // The vector is not normalised; only its angle matters, as the speed is applied along the
    // facing.
    SetHeading({x, y, 0}, engine::Random::Range(2.0f, 6.0f));
    ++_decisions.random;
}

void IA::CheckAhead()
{
    const MinionBase* self = _owner.Get();
    if (!self)
        return;
    const engine::Vec2 p = Position();
    // A fixed length along the facing: the leader reacts to what lies in front of it.
    const engine::Vec2 end = p + Facing() * kLookAheadLength;
    const IMatchState* match = MatchView::State();
    const bool progressive = match && match->ProgressiveOpponents();
    const int ownTeam = self->GetTeamID();
    const int ownSize = self->GetTeamSize();

    for (const engine::RaycastHit2D& hit : engine::Physics2D::LinecastAll(p, end, kLookAheadMask)) {
        if (!hit.collider || !IsCrowdLayer(hit.collider->layer()))
            continue;
        const MinionBase* m = MemberOf(*hit.collider);
        if (!m)
            continue;
        // The collider's position can lie beside the line and bends the heading toward that
        // member. The hit point lies on the line itself, so aiming at it keeps the leader on its
        // present facing.
        const engine::Vec2 t = progressive ? engine::ToPlane(hit.collider->transform().position()) : hit.point;
        if (m->GetTeamID() > 0) {
            if (m->GetTeamID() == ownTeam)
                continue;
            // Strictly larger, so a crowd of equal size is approached here, whereas the heading
            // search lists it among the larger ones.
            if (m->GetTeamSize() > ownSize) {
                SetHeading(-_currentDirection, kLookAheadSwitch);
                continue;
            }
        }
        // Reached for neutrals and for other teams that are not larger.
        SetHeading(NormalisedOrZero(Flat(t - p)), kLookAheadSwitch);
    }
}

void IA::OnCollisionEnter2D(const engine::Collision2D& collision)
{
    // The contact count is checked before the first contact is read below.
    if (!collision.gameObject || !collision.gameObject->CompareTag("Obstacle") || collision.contactCount < 1)
        return;
    const engine::Vec3 n = Flat(collision.GetContact(0).normal);
    const engine::Vec3 d = _currentDirection;
    // Mirrors the heading about the surface, given a unit normal: d = (1, 1) against n = (-1, 0)
    // has a dot product of -1 and becomes (-1, 1). The sign of the normal makes no difference.
    SetHeading(d - n * (2 * engine::Vec3::Dot(d, n)), kObstacleSwitch);
}

} // namespace game
