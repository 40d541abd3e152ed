#pragma once
// A game scene reduced to what leaders need: the team registry (which steps the physics world), the match
// controller and clock, the spawner (for kill rewards), navigation, the bounty and the constants, run by a real
// engine in fixed-step mode with input polled every frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/match/GameManager.h"
#include "game/scenes/GameScene.h"
#include "game/crowd/MinionManager.h"
#include "game/match/SpawnManager.h"
#include "game/match/TimerManager.h"
#include "game/arena/Navigation.h"
#include "game/boot/ABTestLoader.h"
#include "game/boot/GameConstants.h"
#include "game/crowd/BakedAnimationManager.h"
#include "game/crowd/BountyManager.h"
#include "game/crowd/EnrollFXPool.h"
#include "game/crowd/LeaderTemplate.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/PedestrianTemplate.h"
#include "game/crowd/Player.h"
#include "game/services/LocalNimbraSdk.h"
#include "game/services/Nimbra.h"
#include "game/skins/Inventory.h"
#include "tests/game/support/FreshDataDir.h"

namespace game::test {

/// An SDK that never finishes initialising (so the configuration loader keeps the records a test sets and
/// never loads a scene) and records the interstitials asked for.
class RecordingSdk final : public LocalNimbraSdk {
public:
    RecordingSdk() : LocalNimbraSdk(LocalNimbraSdkSettings{0.0f}) {}
    SubscriptionId SubscribeOnInitFinishedEvent(InitCallback) override { return 1; }
    void UnSubscribeOnInitFinishedEvent(SubscriptionId) override {}
    void ShowInterstitial(std::function<void()> onClosed, bool, const std::string& placement) override
    {
        interstitials.push_back(placement);
        if (onClosed)
            onClosed();
    }
    std::vector<std::string> interstitials;
};

class LeaderScene : public ::testing::Test {
protected:
    static constexpr uint64_t kSeed = 4321;

    void SetUp() override
    {
        dataDir = UseFreshDataDir("leader");
        engine::Input::Reset();
        engine::Random::InitState(kSeed);
        auto owned = std::make_unique<RecordingSdk>();
        sdk = owned.get();
        Nimbra::Install(std::move(owned));
        world->SetLayerCollisionMatrix(engine::LayerCollisionMatrix::Game());
        engine.AddHook(engine::FramePhase::Input, [] {
            engine::Input::BeginFrame();
            engine::Input::EndFrame();
        });
        engine.scenes().Register(1, "leader", [](engine::Scene&) {});
        engine.scenes().LoadSceneImmediately(1);
        scene = engine.scenes().ActiveScene();

        // The loader survives scene loads, as it does from the boot scene: alone on its object.
        loader = &scene->CreateGameObject("ABTestLoader").AddComponent<ABTestLoader>();
        engine::GameObject& managers = scene->CreateGameObject("Managers");
        constants = &managers.AddComponent<GameConstants>();
        registry = &managers.AddComponent<MinionManager>();
        managers.AddComponent<BakedAnimationManager>();
        managers.AddComponent<Inventory>();
        navigation = &managers.AddComponent<Navigation>();
        timer = &managers.AddComponent<TimerManager>();
        bounty = &managers.AddComponent<BountyManager>();
        spawner = &managers.AddComponent<SpawnManager>();
        spawner->references.minionPrefab = [](engine::Scene& s) -> engine::GameObject& {
            return PedestrianTemplate::Create(s);
        };
        scene->CreateGameObject("EnrollFXPool").AddComponent<EnrollFXPool>();
        match = &scene->CreateGameObject("GameManager").AddComponent<GameManager>();
        DeclareMatchChains(*match);
        // Stands in for the results screen, so that a finished match stays on screen instead of reloading.
        match->showGameOverScreens.Add([this](bool dead) { resultsShown = dead ? 2 : 1; });
    }

    void TearDown() override
    {
        engine::Input::Reset();
        engine.scenes().UnloadAll();
        Nimbra::Install(nullptr);
        engine::Preferences::Reset();
        engine::Paths::SetDataDirOverride({});
        std::filesystem::remove_all(dataDir);
    }

    MinionBase& Body(engine::GameObject& go) { return *go.GetComponent<MinionBase>(); }
    static engine::Rigidbody2D& Rb(MinionBase& m) { return *m.references.rigidbody.Get(); }
    static engine::Vec2 PlanePosition(const engine::Component& c) { return engine::ToPlane(c.transform().position()); }

    MinionBase& Pedestrian(engine::Vec2 at)
    {
        engine::GameObject& go = PedestrianTemplate::Create(*scene);
        go.transform().SetPosition(engine::ToWorld(at));
        return Body(go);
    }

    /// A leader built from the leader template and registered as the next team; team 1 gets the player
    /// control switched on, as spawning does.
    MinionLeader& Leader(engine::Vec2 at)
    {
        engine::GameObject& go = LeaderTemplate::Create(*scene);
        go.transform().SetPosition(engine::ToWorld(at));
        auto& leader = *go.GetComponent<MinionLeader>();
        const int team = registry->GetNbTeam() + 1;
        registry->AddLeader(leader, team);
        leader.IsPlayer = team == 1;
        go.GetComponent<Player>()->SetEnabled(team == 1);
        return leader;
    }

    /// Members joined at once (forced, as the spawner grants them), far from everything else.
    void Fill(int teamID, int n)
    {
        for (int i = 0; i < n; ++i) {
            MinionBase& m = Pedestrian({200.0f * teamID + 3.0f * (i % 10), 200.0f + 3.0f * (i / 10)});
            m.EnrollInTeam(teamID, 0, -1, "", true, 1, false, false);
        }
    }

    void StartMatch()
    {
        Run(1); // starts, the forced joins of Fill
        match->RealGameStart();
    }

    void Run(int frames) { engine.RunFrames(frames); }

    std::filesystem::path dataDir;
    // Declared first: outlives the engine, whose scenes hold the bodies.
    std::unique_ptr<engine::PhysicsWorld2D> world = std::make_unique<engine::PhysicsWorld2D>();
    engine::Engine engine{engine::EngineSettings{1.0 / 30, kSeed}};
    engine::Scene* scene = nullptr;
    RecordingSdk* sdk = nullptr;
    ABTestLoader* loader = nullptr;
    GameConstants* constants = nullptr;
    MinionManager* registry = nullptr;
    Navigation* navigation = nullptr;
    TimerManager* timer = nullptr;
    BountyManager* bounty = nullptr;
    SpawnManager* spawner = nullptr;
    GameManager* match = nullptr;
    engine::ScriptedInput input;
    int resultsShown = 0; // 1 after a timed-out match, 2 after the player's death
};

} // namespace game::test
