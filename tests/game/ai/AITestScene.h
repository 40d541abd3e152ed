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
#include "game/crowd/MinionManager.h"
#include "game/match/TimerManager.h"
#include "game/ai/IA.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/GameConstants.h"
#include "game/crowd/BakedAnimationManager.h"
#include "game/crowd/EnrollFXPool.h"
#include "game/crowd/LeaderTemplate.h"
#include "game/crowd/MinionAgent.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/PedestrianTemplate.h"
#include "game/skins/Inventory.h"
#include "tests/game/support/FreshDataDir.h"

namespace game::test {

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dataDir = UseFreshDataDir("ai");
    }
    void TearDown() override
    {
        engine::Preferences::Reset();
        BinaryPrefs::ResetCache();
        engine::Paths::SetDataDirOverride({});
        std::filesystem::remove_all(dataDir);
    }

    std::filesystem::path dataDir;
};

class SteeringScene : public StoreFixture {
protected:
    static constexpr uint64_t kSeed = 77;
    static constexpr float kDt = 1.0f / 30;

    void SetUp() override
    {
        StoreFixture::SetUp();
        engine::Random::InitState(kSeed);
        world->SetLayerCollisionMatrix(engine::LayerCollisionMatrix::Game());
        engine.scenes().Register(1, "ai", [](engine::Scene&) {});
        engine.scenes().LoadSceneImmediately(1);
        scene = engine.scenes().ActiveScene();
        engine::GameObject& managers = scene->CreateGameObject("Managers");
        constants = &managers.AddComponent<GameConstants>();
        registry = &managers.AddComponent<MinionManager>();
        managers.AddComponent<BakedAnimationManager>();
        managers.AddComponent<Inventory>();
        timer = &managers.AddComponent<TimerManager>();
        scene->CreateGameObject("EnrollFXPool").AddComponent<EnrollFXPool>();
    }

    void TearDown() override
    {
        engine.scenes().UnloadAll();
        StoreFixture::TearDown();
    }

    /// An opponent leader registered as the next team, facing (0, 1), its body released (dynamic).
    IA& Leader(engine::Vec2 at)
    {
        engine::GameObject& go = LeaderTemplate::Create(*scene, nullptr, [](engine::GameObject& object)
                                                        -> engine::Component& { return object.AddComponent<IA>(); });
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
        go.layer = engine::LayerMask::kMinion;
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

    void Run(int frames) { engine.RunFrames(frames); }

    // Declared first: outlives the engine, whose scenes hold the bodies.
    std::unique_ptr<engine::PhysicsWorld2D> world = std::make_unique<engine::PhysicsWorld2D>();
    engine::Engine engine{engine::EngineSettings{1.0 / 30, kSeed}};
    engine::Scene* scene = nullptr;
    GameConstants* constants = nullptr;
    MinionManager* registry = nullptr;
    TimerManager* timer = nullptr;
};

} // namespace game::test
