#pragma once
// A test scene built from one of the game's scenarios, on a headless game host of its own: a fresh data folder,
// empty stores, the headless SDK, and an engine in fixed-step mode with the given seed. The scenario is loaded
// as scene 1; tests add what they check to it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/host/GameHost.h"
#include "game/scenes/SceneSteps.h"
#include "tests/game/support/FreshDataDir.h"

namespace game::test {

class ScenarioFixture : public ::testing::Test {
protected:
    /// Builds the scenario `name` and makes it the active scene.
    void StartScenario(const std::string& name, uint64_t seed)
    {
        dataDir = FreshDataDirPath(name);
        GameHostSettings settings;
        settings.platform.seed = seed;
        settings.platform.fixedStep = 1.0 / 30;
        settings.platform.dataDir = dataDir;
        host = GameHost::Create(settings);
        engine = &host->GetEngine();
        engine::Random::InitState(seed);
        const Scenario* scenario = FindScenario(name);
        ASSERT_NE(scenario, nullptr) << "no scenario named " << name;
        engine->scenes().Register(1, name, [this, scenario](engine::Scene& s) { scenario->build(s, pieces); });
        engine->scenes().LoadSceneImmediately(1);
        scene = engine->scenes().ActiveScene();
        world = engine::PhysicsWorld2D::Current();
    }

    void TearDown() override
    {
        host.reset();
        std::filesystem::remove_all(dataDir);
    }

    void Run(int frames) { engine->RunFrames(frames); }

    std::filesystem::path dataDir;
    std::unique_ptr<GameHost> host;
    engine::Engine* engine = nullptr;
    engine::Scene* scene = nullptr;
    engine::PhysicsWorld2D* world = nullptr;
    ScenePieces pieces;
};

} // namespace game::test
