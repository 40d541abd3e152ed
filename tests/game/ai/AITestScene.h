#pragma once
// Fixtures of the opponent AI tests: a fresh data folder and empty stores for each test, and a game scene
// reduced to what steering touches (constants, team registry, clock, physics), run by a real engine in
// fixed-step mode with seeded randomness.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Paths.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/ai/IA.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/GameConstants.h"
#include "game/config/GameLayers.h"
#include "game/crowd/BakedAnimationManager.h"
#include "game/crowd/EnrollFXPool.h"
#include "game/crowd/LeaderTemplate.h"
#include "game/crowd/MinionAgent.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/crowd/PedestrianTemplate.h"
#include "game/match/TimerManager.h"
#include "game/skins/Inventory.h"
#include "tests/game/support/ScenarioFixture.h"

namespace game::test {

/// Just the host: a data folder and stores of the test's own.
class StoreFixture : public ScenarioFixture {
protected:
    void SetUp() override { StartScenario("empty", 77); }
};

class SteeringScene : public ScenarioFixture {
protected:
    static constexpr uint64_t kSeed = 77;
    static constexpr float kDt = 1.0f / 30;

    void SetUp() override
    {
        StartScenario("steering", kSeed);
        constants = pieces.constants;
        registry = pieces.registry;
        timer = pieces.timer;
    }

    /// An opponent leader registered as the next team, facing (0, 1), its body released (dynamic).
    IA& Leader(engine::Vec2 at)
    {
        engine::GameObject& go =
            LeaderTemplate::Create(*scene, nullptr, [](engine::GameObject& object) -> engine::Component& {
                return object.AddComponent<IA>();
            });
        go.transform().SetPosition(engine::ToWorld(at));
        auto* leader = go.GetComponent<MinionLeader>();
        engine::GameObject& crown = scene->CreateGameObject("Crown");
        crown.SetActive(false);
        leader->Crown = &crown;
        registry->AddLeader(*leader, registry->GetNbTeam() + 1);
        go.GetComponent<MinionBase>()->references.rigidbody->SetKinematic(false);
        return *go.GetComponent<IA>();
    }

    /// A body standing still on the member layer: a neutral whose agent is off, or a member of a team.
    MinionBase& Body(engine::Vec2 at, int teamID = 0)
    {
        engine::GameObject& go = PedestrianTemplate::Create(*scene);
        go.transform().SetPosition(engine::ToWorld(at));
        if (auto* agent = go.GetComponent<MinionAgent>())
            agent->SetEnabled(false);
        go.layer = game::Layers::kMinion;
        MinionBase& body = *go.GetComponent<MinionBase>();
        if (teamID > 0)
            registry->AddMinion(body, teamID, -1);
        return body;
    }

    /// Gives a team n members in a block far from everything else.
    void Grow(int teamID, int n)
    {
        for (int i = 0; i < n; ++i)
            Body({1000.0f + 50.0f * teamID + 2.0f * (i % 10), 1000.0f + 2.0f * (i / 10)}, teamID);
    }

    static engine::Rigidbody2D& Rb(IA& ia) { return *ia.gameObject().GetComponent<engine::Rigidbody2D>(); }
    static engine::Vec2 Plane(IA& ia) { return engine::ToPlane(ia.transform().position()); }

    GameConstants* constants = nullptr;
    MinionManager* registry = nullptr;
    TimerManager* timer = nullptr;
};

} // namespace game::test
