#include "LeaderTestScene.h"

#include <cmath>

namespace game::test {

// A leader steered diagonally into a border wall or a building keeps the along-wall part of its run: the walls
// take no friction, so the contact only removes the part that points into them.
class WallSlideTest : public LeaderScene {};

TEST_F(WallSlideTest, ALeaderSteeredDiagonallyIntoAWallSlidesAlongIt)
{
    MapData map;
    map.name = "Slide";
    map.size = {60, 60};
    map.buildings.push_back(Building({-15, 0}, {10, 40}));
    BuildMap(map, false);

    struct Case {
        const char* wall;
        engine::Vec2 start;
        engine::Vec2 stick; // into the wall (x) and along it (y)
    };
    // The east border wall stands at x = 30; the building's east face at x = -10.
    const Case cases[] = {{"border wall", {25, -20}, {1, 1}}, {"building", {-5, -15}, {-1, 1}}};
    MinionLeader& leader = Leader(cases[0].start);
    StartMatch();
    engine::Input::SetSource(&input);
    MinionBase& body = Body(leader.gameObject());
    for (const Case& c : cases) {
        Rb(body).SetPosition(c.start);
        input.SetAxes(c.stick);
        Run(30); // turns, reaches the wall and presses on it
        const engine::Vec2 from = PlanePosition(leader);
        Run(30);
        const engine::Vec2 to = PlanePosition(leader);
        const float along = match->GetPlayerCheatSpeed(false) * std::sqrt(0.5f); // one second's along-wall run
        EXPECT_NEAR(to.x, from.x, 0.2f) << c.wall << ": pressed against it, it does not go through";
        EXPECT_GT(to.y - from.y, 0.9f * along) << c.wall << ": it slides along instead of sticking";
    }
}

} // namespace game::test
