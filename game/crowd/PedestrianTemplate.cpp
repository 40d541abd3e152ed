/*
 * Assembles one neutral pedestrian from two nodes: the root carries the physics body, trigger
 * collider, minion behaviour and agent, while a child carries the renderer and animator. The root
 * is switched off before its first component is added and switched on last, once the links from
 * the minion to both nodes are filled in. The starting material is shared between pedestrians, so
 * a change made to it directly would show on each one still using it.
 */
#include "game/crowd/PedestrianTemplate.h"
#include "game/config/GameLayers.h"

#include <memory>

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/MeshAnimationPlayer.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/crowd/MinionAgent.h"
#include "game/crowd/MinionBase.h"

namespace game {

namespace {

// Every pedestrian starts from this material; the baked-animation manager copies it once per colour and pool.
const std::shared_ptr<engine::Material>& PersonMaterial()
{
    // Built on the first call and kept for the rest of the program; later calls return the same
    // object.
    static const auto material = std::make_shared<engine::Material>(engine::Color::White(), "person");
    return material;
}

// The body's animation set by index: 0 idle, 1 run, 2 walk.
std::vector<engine::MeshAnimation> AnimationSet(const engine::Mesh& mesh)
{
    std::vector<engine::MeshAnimation> set;
    // The order here fixes the indices. A name the mesh lacks is skipped and later ones move down,
    // so the mesh must have all three for run to stay at 1 and walk at 2.
    for (const char* name : {"idle", "run", "walk"})
        if (const engine::MeshAnimation* a = mesh.FindAnimation(name))
            set.push_back(*a);
    return set;
}

} // namespace

engine::GameObject& PedestrianTemplate::Create(engine::Scene& scene, engine::Transform* parent)
{
    engine::GameObject& root = scene.CreateGameObject("Minion", parent);
    // Built inactive so that every component awakes with its references wired.
    root.SetActive(false);
    root.tag = "Minion";
    // The start magnet's circle query filters by layer, so this value decides whether it can find
    // the body.
    root.layer = Layers::kMinionTeamNeutral;

    auto& body = root.AddComponent<engine::Rigidbody2D>(engine::RigidbodyType2D::Kinematic);
    body.SetFreezeRotation(true);
    body.SetGravityScale(0);
    auto& collider = root.AddComponent<engine::CircleCollider2D>(kColliderRadius);
    collider.SetIsTrigger(true);

    engine::GameObject& skin = scene.CreateGameObject("DefaultSkin", &root.transform());
    const auto mesh = engine::MeshLibrary::Get("person");
    auto& renderer = skin.AddComponent<engine::MeshRenderer>(mesh, PersonMaterial());
    renderer.blobShadow = true;
    renderer.blobShadowRadius = 0.45f;
    auto& animator = skin.AddComponent<engine::MeshAnimationPlayer>();

    auto& minion = root.AddComponent<MinionBase>();
    minion.references.meshRenderer = engine::Ref<engine::MeshRenderer>(&renderer);
    minion.references.circleCollider = engine::Ref<engine::CircleCollider2D>(&collider);
    minion.references.rigidbody = engine::Ref<engine::Rigidbody2D>(&body);
    minion.references.avatar = &skin.transform();
    minion.references.defaultSkin = &skin;
    minion.references.animator = engine::Ref<engine::MeshAnimationPlayer>(&animator);
    minion.references.animationSet = AnimationSet(*mesh);

    root.AddComponent<MinionAgent>();

    // Must stay after the wiring and the agent, since activation is what lets the components
    // awake.
    root.SetActive(true);
    return root;
}

} // namespace game
