/*
 * Steers the player's leader each frame. Update checks for a pause, reads the stick, turns the
 * node part of the way toward the wanted heading, and then drives the body along the direction the
 * node now faces, so a change of stick becomes a curve. Angles pass through StickAngle,
 * HeadingRotation and HeadingOf, which share one convention and must change together. Nothing
 * moves until the first stick input in a running match calls StartRunning; from then on lastMove
 * stands in whenever the stick is released.
 */
#include "game/crowd/Player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Check.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "game/boot/GameConstants.h"
#include "game/crowd/MatchView.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"

namespace game {

namespace {

// The last test catches rounding: -0.000001 plus 360 is exactly 360 in a float, which would break
// the promise of a result below 360, so it becomes 0.
float PositiveAngle(float degrees)
{
    float a = std::fmod(degrees, 360.0f);
    if (a < 0)
        a += 360.0f;
    return a >= 360.0f ? 0.0f : a;
}

// Normalised linear blend, along the shorter arc.
engine::Quat Nlerp(engine::Quat a, engine::Quat b, float t)
{
    if (engine::Quat::Dot(a, b) < 0)
        b = {-b.x, -b.y, -b.z, -b.w};
    return engine::Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
}

} // namespace

float Player::StickAngle(engine::Vec2 input)
{
    // atan2 measures from the right, so 90 is taken off to make up the zero. Up gives 90 - 90 +
    // 360 = 360, wrapped to 0; left gives 180 - 90 + 360 = 450, wrapped to 90; right gives 270.
    return PositiveAngle(std::atan2(input.y, input.x) * engine::kRad2Deg - 90.0f + 360.0f);
}

engine::Quat Player::HeadingRotation(float headingDegrees)
{
    // Counter-clockwise seen from above (y up) is a negative turn about world y.
    return engine::Quat::AngleAxis(-headingDegrees, engine::Vec3::Up());
}

float Player::HeadingOf(const engine::Transform& node)
{
    const engine::Vec2 facing = engine::ToPlane(node.forward());
    return StickAngle(facing);
}

void Player::Awake()
{
    // The leader template puts the control on a body; without one Update does nothing.
    _body = engine::Ref<MinionBase>(gameObject().GetComponent<MinionBase>());
    THRONG_CHECK(_body);
}

void Player::StartRunning()
{
    tutorialHidden.Invoke();
    started = true;
    if (MinionBase* body = _body.Get())
        if (engine::Rigidbody2D* rb = body->references.rigidbody.Get())
            rb->SetKinematic(false);
    // Team 1 is the player's crowd; its bodies are released together with the leader's, so that
    // they can follow it.
    if (MinionManager* registry = MinionManager::Instance())
        for (const MinionDatas& entry : registry->GetMinionsDatas(1)) {
            if (engine::Rigidbody2D* rb = entry.rigid.Get()) {
                rb->SetKinematic(false);
                rb->SetDrag(0);
            }
            if (MinionBase* member = entry.minion.Get())
                member->PlayRunAnim();
        }
}

void Player::Update()
{
    MinionBase* body = _body.Get();
    engine::Rigidbody2D* rb = body ? body->references.rigidbody.Get() : nullptr;
    if (!body || !rb)
        return;

    if (IsMatchPaused()) {
        wasPaused = true;
        rb->SetVelocity({});
        rb->SetKinematic(true);
        return;
    }
    const IMatchState* match = MatchView::State();
    if (match && match->IsOnHome())
        rb->SetVelocity({});
    if (wasPaused) {
        wasPaused = false;
        rb->SetKinematic(false);
        rb->SetVelocity(oldVelocity);
    }

    const engine::Vec2 axes = (_input ? *_input : engine::Input::Current()).Axes();
    const float length = axes.Magnitude();
    engine::Vec2 input = length > kMinInputLength ? axes / length : engine::Vec2{};
    // A scene without a match controller (tools, tests) plays as if the match were running.
    const bool playing = !match || match->GameRunning();

    bool turn = true;
    if (input == engine::Vec2{} || !playing) {
        if (!started) {
            body->PlayIdleAnim();
            return;
        }
        // lastMove is kept in stick space, before the camera's angle is added, so a released stick
        // still follows a turning camera. With SmoothTurns the leader holds its present facing
        // instead.
        input = lastMove;
        if (match && match->SmoothTurns())
            turn = false;
    } else if (!started) {
        StartRunning();
    }

    const float dt = engine::Time::DeltaTime();
    if (turn) {
        const IMatchArea* spawner = MatchView::Area();
        const float target = StickAngle(input) + (spawner ? spawner->CamRotation() : 0.0f);
        // The clamp to 1 keeps a long frame from turning past the target.
        const float t = std::min(std::max(dt * Constants().BaseRotationSpeed, 0.0f), 1.0f);
        transform().SetRotation(Nlerp(transform().rotation(), HeadingRotation(target), t));
        rb->SetRotation(HeadingOf(transform()));
    }

    if (!_leader)
        _leader = engine::Ref<MinionLeader>(gameObject().GetComponent<MinionLeader>());
    const MinionLeader* leader = _leader.Get();
    const float speed =
        match ? match->GetPlayerCheatSpeed(leader && leader->KatamariMode) : Constants().BasePlayerSpeed;
    const engine::Vec2 velocity = engine::ToPlane(transform().forward()) * speed;
    oldVelocity = velocity;
    rb->SetVelocity(velocity);
    lastMove = input;
    body->PlayRunAnim();
}

} // namespace game
