#pragma once
// A game scene reduced to the crowd: the team registry (which steps the physics world), the baked-animation
// manager, the skins, the effect pools and the constants, run by a real engine in fixed-step mode.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/boot/GameConstants.h"
#include "game/crowd/BakedAnimationManager.h"
#include "game/crowd/EnrollFXPool.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/crowd/PedestrianTemplate.h"
#include "game/skins/Inventory.h"
#include "tests/game/support/ScenarioFixture.h"

namespace game::test {

class CrowdScene : public ScenarioFixture {
protected:
    static constexpr uint64_t kSeed = 1234;

    void SetUp() override
    {
        StartScenario("crowd", kSeed);
        constants = pieces.constants;
        registry = pieces.registry;
        baked = pieces.baked;
    }

    MinionBase& Body(engine::GameObject& go) { return *go.GetComponent<MinionBase>(); }

    /// A neutral pedestrian at a plane position.
    MinionBase& Pedestrian(engine::Vec2 at)
    {
        engine::GameObject& go = PedestrianTemplate::Create(*scene);
        go.transform().SetPosition(engine::ToWorld(at));
        return Body(go);
    }

    /// A leader registered as the next team, standing kinematic at a plane position.
    MinionLeader& Leader(engine::Vec2 at)
    {
        MinionBase& body = Pedestrian(at);
        auto& leader = body.gameObject().AddComponent<MinionLeader>();
        engine::GameObject& crown = scene->CreateGameObject("Crown");
        crown.SetActive(false);
        leader.Crown = &crown;
        registry->AddLeader(leader, registry->GetNbTeam() + 1);
        return leader;
    }

    /// A member that joined a team the way the spawner's grants do (forced, no delay, kinematic); it is in
    /// the team after the frame this runs.
    MinionBase& Member(int teamID, engine::Vec2 at, int value = 1)
    {
        MinionBase& body = Enrolled(teamID, at, value);
        Run(1);
        return body;
    }

    /// Fills a team with n members in a block far from everything else.
    std::vector<MinionBase*> Fill(int teamID, int n)
    {
        std::vector<MinionBase*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(&Enrolled(teamID, {300.0f * teamID + 3.0f * (i % 10),
                                             300.0f + 3.0f * static_cast<float>(i / 10) /* rows of ten */}));
        Run(1);
        return out;
    }

    static engine::Rigidbody2D& Rb(MinionBase& m) { return *m.references.rigidbody.Get(); }

private:
    MinionBase& Enrolled(int teamID, engine::Vec2 at, int value = 1)
    {
        MinionBase& body = Pedestrian(at);
        if (value != 1)
            body.SetBigger(1, value, 1);
        body.EnrollInTeam(teamID, 0, -1, "", true, 1, false, false);
        return body;
    }

protected:
    GameConstants* constants = nullptr;
    MinionManager* registry = nullptr;
    BakedAnimationManager* baked = nullptr;
};

} // namespace game::test
