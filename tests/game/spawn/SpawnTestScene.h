/*
 * Provides a test fixture that starts the "spawn" scenario and lends tests the pieces they drive.
 * A test calls BuildMap, which assembles scene objects and matching plain data and hands them to
 * the spawner, adds Obstacle boxes if it needs them, then calls Initialise to step the engine
 * until the spawner reports it is ready. Members and ActiveNeutrals then read the outcome from the
 * registry and the spawner without changing either.
 */
#pragma once
// A game scene reduced to spawning: constants, the team registry, the match controller, navigation, skins and
// the spawner, over a small hand-made map, run by a real engine in fixed-step mode with a seed.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/OptimisationHelper.h"
#include "engine/scene/Scene.h"
#include "game/ai/IA.h"
#include "game/arena/MapInfo.h"
#include "game/arena/Navigation.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/GameConstants.h"
#include "game/config/GameLayers.h"
#include "game/crowd/BakedAnimationManager.h"
#include "game/crowd/EnrollFXPool.h"
#include "game/crowd/LeaderTemplate.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/crowd/PedestrianTemplate.h"
#include "game/match/GameManager.h"
#include "game/match/SpawnManager.h"
#include "game/skins/Inventory.h"
#include "tests/game/support/ScenarioFixture.h"

namespace game::test {

class SpawnScene : public ScenarioFixture {
protected:
    // Seeds both the host settings and engine::Random, so a different value can change every
    // random draw a test depends on.
    static constexpr uint64_t kSeed = 4242;

    void SetUp() override
    {
        engine::OptimisationHelper::Reset();
        StartScenario("spawn", kSeed);
        // These copies must follow StartScenario, because the scenario's build callback fills
        // pieces while the scene loads.
        constants = pieces.constants;
        registry = pieces.registry;
        navigation = pieces.navigation;
        camParent = pieces.camParent;
        spawner = pieces.spawner;
        spawnerObject = pieces.managers; // the spawner's group, asleep until Initialise
    }

    /// The map: a root holding the visible map, the crowd parent, the start points, the interest points and
    /// the neutral areas.
    MapInfo& BuildMap(const std::vector<MapSpawner>& starts, const std::vector<engine::Vec2>& points,
                      const std::vector<MapArea>& areas)
    {
        engine::GameObject& root = scene->CreateGameObject("TestMap");
        engine::GameObject& infoObject = scene->CreateGameObject("MapInfo", &root.transform());
        MapInfo& info = infoObject.AddComponent<MapInfo>();
        info.Map = &scene->CreateGameObject("Map", &root.transform());
        info.MinionContent = &scene->CreateGameObject("MinionContent", &root.transform());
        for (const MapSpawner& s : starts) {
            engine::GameObject& node = scene->CreateGameObject("Spawner", &root.transform());
            node.transform().SetPosition(engine::ToWorld(s.position));
            Spawner& spawnerComponent = node.AddComponent<Spawner>();
            spawnerComponent.Direction = s.direction;
            // Each start is recorded as a component and as plain data, in the same order, so one
            // index means the same start in both lists.
            info.Spawners.push_back(&spawnerComponent);
            info.data.spawners.push_back(s);
        }
        // Guards points[0]: with no points, no node is made and InterestPoints stays empty. With
        // three, InterestPoints gets one transform that has two children, while
        // data.interestPoints holds all three.
        if (!points.empty()) {
            // One parent node whose children are the other points: the whole subtree counts.
            engine::GameObject& first = scene->CreateGameObject("Interest", &root.transform());
            // The parent is placed before its children exist, so moving it cannot carry them
            // along.
            first.transform().SetPosition(engine::ToWorld(points[0]));
            for (size_t i = 1; i < points.size(); ++i)
                scene->CreateGameObject("Interest", &first.transform())
                    .transform()
                    .SetPosition(engine::ToWorld(points[i]));
            info.InterestPoints.push_back(&first.transform());
        }
        for (const MapArea& a : areas) {
            engine::GameObject& node = scene->CreateGameObject("BotSpawn", &root.transform());
            node.transform().SetPosition(engine::ToWorld(a.center));
            // The diameter becomes the x and z scale: 6 gives {6, 1, 6}. The root is left
            // unscaled, so the local scale is also the final one.
            node.transform().SetLocalScale({a.diameter, 1, a.diameter});
            info.BotSpawns.push_back(&node.transform());
        }
        info.data.interestPoints = points;
        info.data.botSpawns = areas;
        // Comes last, so the spawner is handed a map whose objects and data are already filled in.
        spawner->UseMap(&info);
        return info;
    }

    /// A static obstacle box tagged "Obstacle".
    void Obstacle(engine::Vec2 center, engine::Vec2 size)
    {
        engine::GameObject& box = scene->CreateGameObject("Building");
        box.tag = "Obstacle";
        box.layer = game::Layers::kObstacle;
        box.transform().SetPosition(engine::ToWorld(center));
        // The size goes to the collider alone; the transform keeps its default scale, which would
        // otherwise be a second place to set the extent.
        box.AddComponent<engine::BoxCollider2D>(size);
    }

    /// Wakes the spawner and runs its initialisation to the end.
    void Initialise(int maxFrames = 30)
    {
        spawnerObject->SetActive(true);
        spawner->Init();
        // Stops as soon as the condition holds. At the fixture's fixed step of 1/30 s, the default
        // 30 frames allow one second of game time.
        const bool done = engine->RunUntil([this] { return spawner->IsInitialized(); }, maxFrames);
        ASSERT_TRUE(done) << "initialisation did not finish within " << maxFrames << " frames";
    }

    // Keeps registry order and filters nothing, so the result's size equals the team's entry
    // count.
    std::vector<MinionBase*> Members(int team) const
    {
        std::vector<MinionBase*> out;
        for (const MinionDatas& d : registry->GetMinionsDatas(team))
            out.push_back(d.minion.Get());
        return out;
    }

    int ActiveNeutrals() const
    {
        int n = 0;
        // Team 0 is the neutral one. Of 10 created, with 3 inactive and 2 active ones on team 1,
        // the count is 5.
        for (const auto& m : spawner->AllNeutralsCreated())
            if (m && m->gameObject().activeInHierarchy() && m->GetTeamID() == 0)
                ++n;
        return n;
    }

    // Borrowed pointers, null until SetUp has run; they must not be used after TearDown resets the
    // host.
    GameConstants* constants = nullptr;
    MinionManager* registry = nullptr;
    Navigation* navigation = nullptr;
    SpawnManager* spawner = nullptr;
    engine::GameObject* spawnerObject = nullptr;
    engine::Transform* camParent = nullptr;
};

} // namespace game::test
