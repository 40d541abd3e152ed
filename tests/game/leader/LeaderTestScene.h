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
#include "engine/nav/NavMeshBuilder.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/arena/MapBuilder.h"
#include "game/arena/Navigation.h"
#include "game/boot/ABTestLoader.h"
#include "game/boot/GameConstants.h"
#include "game/crowd/BakedAnimationManager.h"
#include "game/crowd/BountyManager.h"
#include "game/crowd/EnrollFXPool.h"
#include "game/crowd/LeaderTemplate.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/crowd/PedestrianTemplate.h"
#include "game/crowd/Player.h"
#include "game/match/GameManager.h"
#include "game/match/SpawnManager.h"
#include "game/match/TimerManager.h"
#include "game/services/LocalNimbraSdk.h"
#include "game/services/Nimbra.h"
#include "game/skins/Inventory.h"
#include "tests/game/support/ScenarioFixture.h"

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

class LeaderScene : public ScenarioFixture {
protected:
    static constexpr uint64_t kSeed = 4321;

    void SetUp() override
    {
        StartScenario("leader", kSeed);
        auto owned = std::make_unique<RecordingSdk>();
        sdk = owned.get();
        Nimbra::Install(std::move(owned));
        loader = pieces.loader;
        constants = pieces.constants;
        registry = pieces.registry;
        navigation = pieces.navigation;
        timer = pieces.timer;
        bounty = pieces.bounty;
        spawner = pieces.spawner;
        match = pieces.match;
        // Stands in for the results screen, so that a finished match stays on screen instead of reloading.
        match->showGameOverScreens.Add([this](bool dead) { resultsShown = dead ? 2 : 1; });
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
            MinionBase& m = Pedestrian(
                {200.0f * teamID + 3.0f * (i % 10), 200.0f + 3.0f * static_cast<float>(i / 10) /* rows of ten */});
            m.EnrollInTeam(teamID, 0, -1, "", true, 1, false, false);
        }
    }

    /// A building of the test maps: a box of the given footprint, 8 units tall.
    static MapBox Building(engine::Vec2 center, engine::Vec2 size)
    {
        MapBox box;
        box.kind = "building";
        box.center = center;
        box.size = size;
        box.height = 8;
        return box;
    }

    /// Builds map into the scene (buildings, border walls, water) and, with walkable, the mesh the game makes of
    /// it, keeping its clearance from walls.
    void BuildMap(const MapData& map, bool walkable)
    {
        MapBuilder builder(*scene, map);
        builder.Finish();
        if (!walkable)
            return;
        engine::NavBuildSettings settings;
        settings.agentRadius = Navigation::kWalkerClearance;
        navigation->World().SetMesh(engine::NavMeshBuilder::Build(Navigation::Describe(map), settings));
    }

    void StartMatch()
    {
        Run(1); // starts, the forced joins of Fill
        match->RealGameStart();
    }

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
