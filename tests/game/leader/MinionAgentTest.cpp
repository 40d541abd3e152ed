#include "LeaderTestScene.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/NavMeshBuilder.h"
#include "game/crowd/MinionAgent.h"

namespace game::test {

class MinionAgentTest : public LeaderScene {
protected:
    void BuildFlatMesh()
    {
        engine::NavMapDesc map;
        map.boundsMin = {-50, -50};
        map.boundsMax = {50, 50};
        navigation->World().SetMesh(engine::NavMeshBuilder::Build(map, {}));
        ASSERT_TRUE(navigation->World().HasMesh());
    }

    /// A wandering pedestrian whose destinations come from a list (the last one repeats).
    MinionAgent& Walker(engine::Vec2 at, std::vector<engine::Vec2> destinations)
    {
        MinionAgent& agent = *Pedestrian(at).gameObject().GetComponent<MinionAgent>();
        agent.destinationProvider = [this, destinations] {
            const size_t i = std::min(requests, destinations.size() - 1);
            ++requests;
            return destinations[i];
        };
        registry->AddMinionAgent(agent);
        return agent;
    }

    /// The flat mesh with one 10 x 10 building at (20, 0), kept clear of as the game's mesh is.
    void BuildMeshWithBuilding()
    {
        engine::NavMapDesc map;
        map.boundsMin = {-50, -50};
        map.boundsMax = {50, 50};
        map.buildings.push_back(engine::NavObstacle::Box({20, 0}, {5, 5}));
        engine::NavBuildSettings settings;
        settings.agentRadius = Navigation::kWalkerClearance;
        navigation->World().SetMesh(engine::NavMeshBuilder::Build(map, settings));
        ASSERT_TRUE(navigation->World().HasMesh());
    }

    size_t requests = 0;
};

TEST_F(MinionAgentTest, WalksItsPathAtFourUnitsPerSecondAndAsksAgainAtTheEnd)
{
    BuildFlatMesh();
    MinionAgent& agent = Walker({0, 0}, {{10, 0}, {10, 10}});
    Run(2); // asked, answered
    EXPECT_EQ(requests, 1u);
    EXPECT_FALSE(agent.IsComputingPath());
    const engine::Vec2 start = PlanePosition(agent);
    Run(30);
    EXPECT_NEAR(PlanePosition(agent).x - start.x, 4.0f, 0.2f);
    EXPECT_NEAR(PlanePosition(agent).y, 0, 1e-3f);
    const engine::Vec3 facing = agent.gameObject().GetComponent<MinionBase>()->GetAvatar().forward();
    EXPECT_NEAR(facing.x, 1, 1e-3f);

    // The last corner counts as reached 2 units short of it; then the next walk is requested.
    ASSERT_TRUE(engine->RunUntil([&] { return requests == 2; }, 90));
    EXPECT_NEAR(PlanePosition(agent).x, 8, 0.2f);
    Run(10);
    EXPECT_GT(PlanePosition(agent).y, 0.5f);
}

TEST_F(MinionAgentTest, PathErrorLeavesThePedestrianStanding)
{
    navigation->World().SetMesh(nullptr); // every request fails
    MinionAgent& agent = Walker({3, 4}, {{20, 20}});
    MinionBase& body = *agent.gameObject().GetComponent<MinionBase>();
    Run(30);
    EXPECT_EQ(requests, 1u);
    EXPECT_TRUE(agent.IsComputingPath());
    EXPECT_EQ(PlanePosition(agent), (engine::Vec2{3, 4}));
    EXPECT_TRUE(Rb(body).isKinematic());
    EXPECT_EQ(agent.gameObject().layer, registry->MinionNeutralLayer);

    // A new destination gets it going again.
    BuildFlatMesh();
    agent.ResetDestination();
    Run(15);
    EXPECT_GT((PlanePosition(agent) - engine::Vec2{3, 4}).Magnitude(), 1.0f);
}

// A pedestrian released inside a building (a member carried there with its collider off) cannot be given a
// path from there: it walks straight out to the nearest street and asks again from there.
TEST_F(MinionAgentTest, APedestrianInsideABuildingWalksOutToTheStreet)
{
    BuildMeshWithBuilding();
    MinionAgent& agent = Walker({20, 1}, {{-30, 0}});
    ASSERT_TRUE(engine->RunUntil([&] { return requests == 2; }, 5 * 30)) << "never got out to ask again";
    const engine::Vec2 out = PlanePosition(agent);
    EXPECT_TRUE(std::abs(out.x - 20) > 5 || std::abs(out.y) > 5) << out.x << ", " << out.y;
    Run(30);
    EXPECT_LT(PlanePosition(agent).x, out.x) << "then on its way to the destination";
}

// A pedestrian released just inside a building's face, where a gap narrower than the mesh's clearance runs
// beside it, has its nearest street across the building (it walked 3.3 s through it): it steps out by the nearest
// face and walks out along the gap. One released in the gap itself walks out along it too.
TEST_F(MinionAgentTest, APedestrianOffTheStreetsNeverWalksThroughABuilding)
{
    MapData map;
    map.name = "Gap";
    map.size = {120, 120};
    // Faces at y = -6.75 and -9.75: a gap of 3, the mesh keeps 2.25 from each.
    map.buildings = {Building({0, 0}, {28, 13.5f}), Building({0, -16.5f}, {28, 13.5f})};
    BuildMap(map, true);
    ASSERT_TRUE(navigation->World().HasMesh());
    Leader({40, 40});
    StartMatch();

    struct Case {
        const char* where;
        engine::Vec2 at;
        float allowed; // seconds it may take to leave a building it starts in
    };
    const Case cases[] = {{"in the gap", {0, -7.75f}, 0},
                          {"in the gap, near its end", {-10, -7.75f}, 0},
                          {"0.31 inside the north building", {0, -6.44f}, 0.25f},
                          {"1 inside the north building, near a corner", {-10, -5.75f}, 0.5f}};
    for (const Case& c : cases) {
        MinionAgent& agent = Walker(c.at, {{40, -40}});
        float inside = 0, worst = 0;
        for (int frame = 0; frame < 5 * 30; ++frame) {
            Run(1);
            inside = map.InsideBuilding(PlanePosition(agent)) ? inside + 1.0f / 30 : 0;
            worst = std::max(worst, inside);
        }
        EXPECT_LE(worst, c.allowed + 0.05f) << c.where;
        EXPECT_GT((PlanePosition(agent) - c.at).Magnitude(), 8.0f) << c.where << ": it got out and went on";
    }
}

TEST_F(MinionAgentTest, PauseStopsPedestrians)
{
    BuildFlatMesh();
    MinionAgent& agent = Walker({0, 0}, {{30, 0}});
    Run(10);
    timer->PauseGame();
    Run(1);
    const engine::Vec2 at = PlanePosition(agent);
    Run(10);
    EXPECT_EQ(PlanePosition(agent), at);
    timer->ResumeGame();
    Run(10);
    EXPECT_GT(PlanePosition(agent).x, at.x + 1);
}

TEST_F(MinionAgentTest, GrabbedNeutralFliesAtThePlayer)
{
    BuildFlatMesh();
    Leader({0, 0});
    MinionAgent& agent = Walker({10, 0}, {{10, 30}});
    agent.gameObject().GetComponent<MinionBase>()->SetGrabbed(true);
    Run(15);
    EXPECT_NEAR(PlanePosition(agent).x, 10 - 12 * 0.5f, 0.5f);
    EXPECT_NEAR(PlanePosition(agent).y, 0, 1e-3f);
}

} // namespace game::test
