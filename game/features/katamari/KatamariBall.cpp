/*
 * Turns the player's team into one rolling ball, driven by two match events: launch grows it and
 * starts the loop sound, end shrinks it and stops the sound. Create builds the objects, Init then
 * hangs them under the leader at scale zero. While shown, LateUpdate converts the leader's
 * movement into an accumulated rotation and places the avatars with it. The list of rolled members
 * records whose avatars were displaced, so that they can be put back when a member leaves the
 * team, the ball hides or the ball is destroyed.
 */
#include "game/features/katamari/KatamariBall.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/boot/Config.h"
#include "game/config/GameLayers.h"
#include "game/crowd/MatchView.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"

namespace game {
namespace {

constexpr int kPlayerTeam = 1;
// The core sphere sits a little inside the surface so that the people stand on it rather than in it.
constexpr float kCoreShare = 0.85f;
const engine::Color kCoreColor{0.55f, 0.55f, 0.6f};

// Evenly spread unit directions (golden-angle spiral): member i of n.
engine::Vec3 SurfaceDirection(int i, int n)
{
    // About 2.4 radians between neighbours in index. The half step in y keeps members off the
    // poles: with n = 4 the heights are 0.75, 0.25, -0.25 and -0.75.
    const float golden = engine::kPi * (3.0f - std::sqrt(5.0f));
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(std::max(n, 1));
    // Rounding could push 1 - y * y slightly below zero, and the square root would then give NaN.
    const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const float a = golden * static_cast<float>(i);
    return {std::cos(a) * ring, y, std::sin(a) * ring};
}

// The rotation that turns the world up onto the direction (unit).
engine::Quat UpTo(engine::Vec3 direction)
{
    const engine::Vec3 up = engine::Vec3::Up();
    // acos is defined only on [-1, 1], which rounding in the dot product can overstep.
    const float cosine = std::clamp(engine::Vec3::Dot(up, direction), -1.0f, 1.0f);
    engine::Vec3 axis = engine::Vec3::Cross(up, direction);
    // Parallel vectors have no usable cross product. Straight up needs no turn; straight down
    // needs a half turn, for which any horizontal axis would do.
    if (axis.Magnitude() < 1e-5f)
        return cosine > 0 ? engine::Quat::Identity() : engine::Quat::AngleAxis(180, engine::Vec3::Right());
    return engine::Quat::AngleAxis(std::acos(cosine) * engine::kRad2Deg, axis);
}

} // namespace

KatamariBall& KatamariBall::Create(engine::Scene& scene, engine::Ref<MinionManager> teams)
{
    engine::GameObject& go = scene.CreateGameObject("KatamariBall");
    go.layer = Layers::kKatamari;
    auto& solid = go.AddComponent<engine::CircleCollider2D>(kSolidRadius);
    engine::GameObject& trigger = scene.CreateGameObject("Trigger", &go.transform());
    trigger.layer = Layers::kKatamari;
    auto& triggerCollider = trigger.AddComponent<engine::CircleCollider2D>(kSolidRadius);
    triggerCollider.SetIsTrigger(true);
    engine::GameObject& core = scene.CreateGameObject("Core", &go.transform());
    core.AddComponent<engine::MeshRenderer>(engine::MeshLibrary::Get("katamari"),
                                            std::make_shared<engine::Material>(kCoreColor, "katamari"));
    // The mesh is 1 m across: the core fills the surface's sphere.
    core.transform().SetLocalScale(engine::Vec3::One() * (2 * kSolidRadius * kCoreShare));
    core.transform().SetLocalPosition({0, kSolidRadius, 0});

    KatamariBall& ball = go.AddComponent<KatamariBall>();
    ball.references.solidCollider = &solid;
    ball.references.triggerCollider = &triggerCollider;
    ball.references.core = &core.transform();
    ball.SetCollidersEnabled(false);
    ball._teams = std::move(teams);
    // The registry may be gone already; the ball is then built without being registered as its
    // surface.
    if (MinionManager* registry = ball._teams.Get())
        registry->SetKatamariSurface(&ball);
    go.transform().SetLocalScale(engine::Vec3::Zero());
    return ball;
}

float KatamariBall::ScaleForCrowd(int members)
{
    if (members <= kFullCrowdFrom)
        return 1;
    // Linear growth, capped at the full span: 550 members give (550 - 100) / 900 = 0.5, hence
    // scale 1 + 2 * 0.5 = 2.
    const float share = std::min(static_cast<float>(members - kFullCrowdFrom) / kFullCrowdSpan, 1.0f);
    return 1 + kLargestExtraScale * share;
}

void KatamariBall::Awake()
{
    // An instance that fails to register takes no subscriptions, so it does not react to the match
    // events.
    if (!RegisterInstance())
        return;
    MatchEvents& events = MatchView::Events();
    // The handlers capture this, so the ids are kept for OnDestroy to remove them before the ball
    // goes away.
    _launched = events.katamariLaunched.Add([this] { Launched(); });
    _ended = events.katamariEnded.Add([this] { Ended(); });
}

void KatamariBall::OnDestroy()
{
    MatchEvents& events = MatchView::Events();
    events.katamariLaunched.Remove(_launched);
    events.katamariEnded.Remove(_ended);
    // The tween drives this ball's transform and must not run on after it.
    _scaleTween.Kill();
    StopMoveSound();
    ReleaseCrowd();
    UnregisterInstance();
}

void KatamariBall::Init()
{
    // A tween left from an earlier Show or Hide would overwrite the zero scale set below.
    _scaleTween.Kill();
    ReleaseCrowd();
    _shown = false;
    SetCollidersEnabled(false);
    MinionManager* registry = _teams.Get();
    // Without a registry or a leader the parent stays as it was; the local pose is reset in either
    // case.
    if (MinionLeader* leader = registry ? registry->GetLeader(kPlayerTeam) : nullptr)
        transform().SetParent(&leader->transform(), false);
    transform().SetLocalPosition({});
    transform().SetLocalRotation(engine::Quat::Identity());
    transform().SetLocalScale(engine::Vec3::Zero());
    if (IsKatamariImprovementsEnabled()) {
        // The core is resized and raised together with the solid radius, because Radius() and
        // Centre() read that collider and the avatars would otherwise stand away from the sphere.
        if (engine::CircleCollider2D* solid = references.solidCollider.Get())
            solid->SetRadius(kImprovedSolidRadius);
        if (references.core) {
            references.core->SetLocalScale(engine::Vec3::One() * (2 * kImprovedSolidRadius * kCoreShare));
            references.core->SetLocalPosition({0, kImprovedSolidRadius, 0});
        }
        if (engine::CircleCollider2D* trigger = references.triggerCollider.Get()) {
            trigger->gameObject().layer = Layers::kKatamariBall;
            trigger->gameObject().tag = "KatamariBall";
        }
    }
}

void KatamariBall::SetScale(float scale) { transform().SetLocalScale(engine::Vec3::One() * scale); }

void KatamariBall::Show()
{
    // The ball keeps the size its crowd gives it: a bigger crowd rolls a bigger ball.
    const float target = ScaleForCrowd(PlayerTeamSize());
    // A Hide may still be shrinking the ball; only one tween may own the scale.
    _scaleTween.Kill();
    _scaleTween = engine::Tween::Scale(transform(), target, kShowSeconds).SetEase(engine::Ease::OutBack);
    // The colliders work from the start of the growth, not from its end.
    SetCollidersEnabled(true);
    _shown = true;
    _roll = engine::Quat::Identity();
    _rolledDegrees = 0;
    // Forgets where the leader was when the ball last rolled; otherwise the first frame would
    // count the whole way walked since then as rolling.
    _hasLastPosition = false;
}

void KatamariBall::Hide()
{
    _scaleTween.Kill();
    _scaleTween = engine::Tween::Scale(transform(), 0.0f, kShowSeconds).SetEase(engine::Ease::InBack);
    SetCollidersEnabled(false);
    // With this cleared, LateUpdate no longer places avatars, so the release below lasts while the
    // empty ball is still shrinking.
    _shown = false;
    ReleaseCrowd();
}

int KatamariBall::PlayerTeamSize() const
{
    // A missing registry counts as an empty team, which gives the ball scale 1.
    const MinionManager* registry = _teams.Get();
    return registry ? registry->GetTeamSize(kPlayerTeam) : 0;
}

void KatamariBall::Launched()
{
    StartMoveSound();
    // A big crowd's ball starts big; a smaller one grows out of the leader from the scale Init (or the last
    // Hide) left it at.
    if (const int members = PlayerTeamSize(); members > kFullCrowdFrom)
        SetScale(ScaleForCrowd(members));
    Show();
}

void KatamariBall::Ended()
{
    StopMoveSound();
    Hide();
}

void KatamariBall::StartMoveSound()
{
    engine::IAudio* audio = engine::IAudio::Current();
    // A loop already playing is kept: starting another would overwrite its handle and leave no way
    // to stop the first.
    if (!audio || !audio->IsEnabled() || _moveSound != engine::kNoSound)
        return;
    _moveSound = audio->StartLoop("KatamariMove");
}

void KatamariBall::StopMoveSound()
{
    if (_moveSound == engine::kNoSound)
        return;
    if (engine::IAudio* audio = engine::IAudio::Current())
        audio->StopSound(_moveSound);
    // Cleared even when no audio exists any more, so that a later launch can start the loop again.
    _moveSound = engine::kNoSound;
}

float KatamariBall::Radius() const
{
    const engine::CircleCollider2D* solid = references.solidCollider.Get();
    // Includes the current world scale, so the surface follows the grow tween frame by frame:
    // radius 3 at scale 2 gives 6.
    return (solid ? solid->radius() : kSolidRadius) * transform().lossyScale().x;
}

engine::Vec3 KatamariBall::Centre() const { return transform().position() + engine::Vec3::Up() * Radius(); }

void KatamariBall::SetCollidersEnabled(bool enabled)
{
    if (engine::CircleCollider2D* solid = references.solidCollider.Get())
        solid->SetEnabled(enabled);
    if (engine::CircleCollider2D* trigger = references.triggerCollider.Get())
        trigger->SetEnabled(enabled);
}

void KatamariBall::LateUpdate()
{
    if (!_shown)
        return;
    // The ball rolls without slipping: the distance the leader covered this frame turns it by distance / radius
    // about the horizontal axis across its path.
    const float radius = Radius();
    const engine::Vec2 position = engine::ToPlane(transform().position());
    // Needs an earlier position to measure from, and a radius clear of zero because the ball
    // starts growing from scale 0 and the angle divides by it.
    if (_hasLastPosition && radius > 1e-3f) {
        const engine::Vec2 step = position - _lastLeaderPosition;
        const float distance = step.Magnitude();
        // A standing leader has no heading, and normalizing a zero step would divide by zero.
        if (distance > 1e-5f) {
            const engine::Vec3 heading = engine::ToWorld(step / distance);
            // Arc length over radius is the angle in radians: a step of 0.3 at radius 3 is 0.1
            // radians, about 5.7 degrees.
            const float degrees = distance / radius * engine::kRad2Deg;
            // The new turn goes on the left, so it applies about a world axis after all earlier
            // rolling. Normalizing stops rounding errors from building up over many frames.
            _roll = (engine::Quat::AngleAxis(degrees, engine::Vec3::Cross(engine::Vec3::Up(), heading)) * _roll)
                        .Normalized();
            _rolledDegrees += degrees;
        }
    }
    _lastLeaderPosition = position;
    _hasLastPosition = true;
    if (references.core)
        references.core->SetLocalRotation(_roll);
    // Runs last because the avatars are placed with this frame's rotation.
    RollUpCrowd();
}

void KatamariBall::RollUpCrowd()
{
    MinionManager* registry = _teams.Get();
    if (!registry)
        return;
    // Bodies that left the team meanwhile get their avatar back.
    std::erase_if(_rolled, [](const engine::Ref<MinionBase>& ref) {
        MinionBase* member = ref.Get();
        // Members still on the team stay listed. A reference whose body is gone is dropped too,
        // with no avatar left to reset.
        if (member && member->GetTeamID() == kPlayerTeam)
            return false;
        if (member) {
            member->GetAvatar().SetLocalPosition({});
            member->GetAvatar().SetLocalRotation(engine::Quat::Identity());
        }
        return true;
    });
    const std::vector<MinionDatas>& members = registry->GetMinionsDatas(kPlayerTeam);
    // Spots depend on the index and on the current team size, so a join or a loss shifts the
    // others over the surface and keeps them evenly spread.
    const int n = static_cast<int>(members.size());
    const engine::Vec3 centre = Centre();
    const float radius = Radius();
    for (int i = 0; i < n; ++i) {
        MinionBase* member = members[static_cast<size_t>(i)].minion.Get();
        if (!member)
            continue;
        // Each body is listed once, and the skin call below runs only when it enters the list, not
        // every frame.
        const bool fresh = std::none_of(_rolled.begin(), _rolled.end(),
                                        [member](const engine::Ref<MinionBase>& r) { return r.Get() == member; });
        if (fresh) {
            // A body that joins while the ball rolls was hidden by its join: it shows on the ball instead.
            member->ShowSkin(false);
            _rolled.emplace_back(member);
        }
        // The accumulated roll turns the fixed spot, which carries the person around with the
        // ball.
        const engine::Vec3 out = _roll * SurfaceDirection(i, n);
        // Set in world space, overriding the pose under the body; feet point at the centre and
        // heads outward.
        member->GetAvatar().SetPositionAndRotation(centre + out * radius, UpTo(out));
    }
}

void KatamariBall::ReleaseCrowd()
{
    for (const engine::Ref<MinionBase>& ref : _rolled)
        if (MinionBase* member = ref.Get()) {
            // Zero offset and no rotation put the avatar back on its own body, undoing the world
            // placement from RollUpCrowd.
            member->GetAvatar().SetLocalPosition({});
            member->GetAvatar().SetLocalRotation(engine::Quat::Identity());
        }
    // Emptying the list makes a repeated release harmless and lets the next Show treat every
    // member as new.
    _rolled.clear();
}

} // namespace game
