#include "game/crowd/LeaderTemplate.h"
#include "game/config/GameLayers.h"

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/crowd/LeaderMarker.h"
#include "game/crowd/MinionAgent.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/PedestrianTemplate.h"
#include "game/crowd/Player.h"

namespace game {

engine::GameObject& LeaderTemplate::Create(engine::Scene& scene, engine::Transform* parent,
                                           const SteeringFactory& addSteering)
{
    engine::GameObject& root = PedestrianTemplate::Create(scene, parent);
    root.name = "Leader";
    MinionBase& body = *root.GetComponent<MinionBase>();

    // A leader never wanders; its agent waits switched off for the day its body is released as a neutral.
    if (MinionAgent* agent = root.GetComponent<MinionAgent>())
        agent->SetEnabled(false);
    root.layer = Layers::kMinion;
    if (engine::CircleCollider2D* collider = body.references.circleCollider.Get())
        collider->SetIsTrigger(false);
    if (engine::Rigidbody2D* rb = body.references.rigidbody.Get()) {
        rb->SetKinematic(true);
        rb->SetFreezeRotation(true);
        rb->SetGravityScale(0);
    }

    auto& player = root.AddComponent<Player>();
    player.SetEnabled(false);
    auto& leader = root.AddComponent<MinionLeader>();
    root.AddComponent<LeaderMarker>();
    if (addSteering)
        leader.aiController = engine::Ref<engine::Component>(&addSteering(root));

    // Its own kinematic body keeps the repulse circle out of the leader's contacts (a collider without a body
    // would count as the leader's and pick up neutrals from further away); a trigger on "Default" pushes
    // nobody and takes nobody.
    engine::GameObject& repulse = scene.CreateGameObject("Repulse", &root.transform());
    repulse.layer = engine::LayerMask::kDefault;
    repulse.AddComponent<engine::Rigidbody2D>(engine::RigidbodyType2D::Kinematic);
    repulse.AddComponent<engine::CircleCollider2D>(kRepulseRadius).SetIsTrigger(true);
    repulse.SetActive(false);
    leader.RepulseObject = engine::Ref<engine::GameObject>(&repulse);
    return root;
}

} // namespace game
