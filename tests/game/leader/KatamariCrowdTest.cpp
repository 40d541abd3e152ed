#include "LeaderTestScene.h"

#include "engine/nav/NavMeshBuilder.h"
#include "engine/physics/CircleCollider2D.h"

namespace game::test {

class KatamariCrowdTest : public LeaderScene {
protected:
    MinionBase& Member(engine::Vec2 at)
    {
        MinionBase& m = Pedestrian(at);
        m.EnrollInTeam(1, 0, -1, "", true, 1, false, false);
        return m;
    }
    static bool ColliderOn(MinionBase& m) { return m.references.circleCollider->enabled(); }
};

// Hidden in the ball, the player's members have no collider and follow it through buildings. When the ball
// goes they come back with their colliders, those left inside a building at their leader, those beside a wall
// or the map's edge on the nearest walkable ground; one the victim
// search picks meanwhile is not cut off from its crowd (let go inside the ball it would be a neutral nothing
// can touch).
TEST_F(KatamariCrowdTest, HiddenMembersComeBackOnTheStreetsWithTheirColliders)
{
    engine::NavMapDesc map;
    map.boundsMin = {-50, -50};
    map.boundsMax = {50, 50};
    map.buildings.push_back(engine::NavObstacle::Box({20, 0}, {5, 5}));
    engine::NavBuildSettings settings;
    settings.agentRadius = Navigation::kWalkerClearance;
    navigation->World().SetMesh(engine::NavMeshBuilder::Build(map, settings));

    MinionLeader& player = Leader({0, 0});
    Leader({-40, 40});
    MinionBase& onStreet = Member({-3, 0});
    MinionBase& inBuilding = Member({-3, 2});
    MinionBase& victim = Member({-3, -2});
    MinionBase& atWall = Member({-3, 4});
    MinionBase& overEdge = Member({-3, 6});
    StartMatch();
    match->LaunchKatamari(0);
    Run(1);
    ASSERT_TRUE(player.KatamariMode);
    ASSERT_FALSE(ColliderOn(inBuilding));
    inBuilding.transform().SetPosition(engine::ToWorld({20, 1}));
    atWall.transform().SetPosition(engine::ToWorld({14, -1})); // a unit from the face: a big body overlaps it
    overEdge.transform().SetPosition(engine::ToWorld({0, 49}));
    victim.SetVictim(true);
    EXPECT_EQ(victim.GetTeamID(), 1);

    const engine::Vec2 street = PlanePosition(onStreet);
    match->CancelKatamari();
    Run(2);
    EXPECT_TRUE(ColliderOn(onStreet));
    EXPECT_TRUE(ColliderOn(inBuilding));
    EXPECT_TRUE(ColliderOn(victim));
    EXPECT_LT((PlanePosition(onStreet) - street).Magnitude(), 1.0f) << "a member on the street stays where it is";
    EXPECT_LT((PlanePosition(inBuilding) - player.PositionCached).Magnitude(), 1.5f);
    // Near a wall's face but off the walkable ground: on the nearest ground, clear of the wall, not at the leader.
    EXPECT_LT(PlanePosition(atWall).x, 15 - 2.0f) << "clear of the building's face";
    EXPECT_LT((PlanePosition(atWall) - engine::Vec2{14, -1}).Magnitude(), 3.0f);
    EXPECT_LT(PlanePosition(overEdge).y, 50 - 2.0f) << "clear of the map's edge";
    EXPECT_LT((PlanePosition(overEdge) - engine::Vec2{0, 49}).Magnitude(), 3.0f);
}

} // namespace game::test
