#include "game/features/start_magnet/StartMagnet.h"

#include <memory>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/crowd/MatchView.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionManager.h"

namespace game {
namespace {

// A pale cyan that reads on every map's streets without taking the team colour's place under the leader.
constexpr engine::Color kRingColour{0.7f, 0.95f, 1.0f, 1};

engine::MeshRenderer& Ring(engine::Scene& scene, engine::Transform& parent, const char* name, float alpha)
{
    engine::GameObject& go = scene.CreateGameObject(name, &parent);
    auto material = std::make_shared<engine::Material>(
        engine::Color(kRingColour.r, kRingColour.g, kRingColour.b, alpha), "start_magnet");
    material->transparent = true;
    material->unlit = true;
    material->renderQueue = engine::Material::kQueueTransparent;
    go.transform().SetLocalScale({StartMagnet::kRadius * 2, 1, StartMagnet::kRadius * 2});
    return go.AddComponent<engine::MeshRenderer>(engine::MeshLibrary::Get("magnet_ring"), material);
}

} // namespace

StartMagnet& StartMagnet::Create(engine::Scene& scene, engine::Ref<MinionManager> teams)
{
    engine::GameObject& root = scene.CreateGameObject("StartMagnet");
    StartMagnet& magnet = root.AddComponent<StartMagnet>();
    magnet._teams = std::move(teams);
    magnet._edgeRing = engine::Ref<engine::MeshRenderer>(&Ring(scene, root.transform(), "Reach", kEdgeAlpha));
    magnet._pullRing = engine::Ref<engine::MeshRenderer>(&Ring(scene, root.transform(), "Pull", kPullAlpha));
    return magnet;
}

void StartMagnet::SetTargetTransform(engine::Transform* target)
{
    _target = target ? engine::Ref<engine::GameObject>(&target->gameObject()) : engine::Ref<engine::GameObject>();
    Follow();
}

void StartMagnet::Update()
{
    // The magnet's seconds are match seconds: half time and the pause menu hold it, as they hold the
    // opponents' magnet period, which reads the clock's played time.
    if (IsMatchPaused())
        return;
    const float dt = engine::Time::DeltaTime();
    Follow();
    Grab();
    Animate(dt);
    _secondsLeft -= dt;
    if (_secondsLeft <= 0)
        gameObject().Destroy();
}

void StartMagnet::Follow()
{
    // The rings are round: only the position is followed.
    if (engine::GameObject* target = _target.Get())
        transform().SetPosition(target->transform().position());
}

void StartMagnet::Grab()
{
    MinionManager* registry = _teams.Get();
    const engine::PhysicsWorld2D* world = engine::PhysicsWorld2D::Current();
    if (!registry || !world)
        return;
    const uint32_t mask =
        engine::LayerMask::Bit(registry->MinionFollowerLayer) | engine::LayerMask::Bit(registry->MinionNeutralLayer);
    world->OverlapCircleAll(engine::ToPlane(transform().position()), kRadius, mask, _found);
    for (engine::Collider2D* collider : _found) {
        MinionBase* body = registry->GetMinionFromCollider(*collider);
        if (!body || body->GetTeamID() != 0 || body->IsGrabbed())
            continue;
        body->SetGrabbed(true);
        ++_grabbed;
        MatchView::Events().pedestrianGrabbed.Invoke();
    }
}

void StartMagnet::Animate(float dt)
{
    // The inner ring draws in from the reach and fades as it goes, then starts again at the edge: the pull,
    // shown without hiding the crowd it pulls into.
    _phase += dt / kPullRingSeconds;
    _phase -= static_cast<float>(static_cast<int>(_phase));
    const float share = 1 - (1 - kPullRingInnermost) * _phase;
    if (engine::MeshRenderer* pull = _pullRing.Get()) {
        pull->transform().SetLocalScale({kRadius * 2 * share, 1, kRadius * 2 * share});
        pull->tint = engine::Color(1, 1, 1, 1 - _phase);
    }
}

} // namespace game
