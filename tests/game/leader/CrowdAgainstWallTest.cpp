#include "LeaderTestScene.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace game::test {

// A crowd of 900 whose leader keeps running into the map's border, one of its corners, a building or the corner
// a pool makes with the border piles up there. No member's centre may stay off the map, inside the building's
// footprint or in the pool for more than a second (the rule the headless runner checks every frame), neither
// while the crowd presses on nor after the members nearest the wall have been shoved past its face (as a packed
// crowd does now and then): the walls must push them back toward the streets, not hold them in or let them through.
class CrowdAgainstWallTest : public LeaderScene {};

TEST_F(CrowdAgainstWallTest, APackedCrowdIsBackOnTheStreetsWithinASecond)
{
    MapData map;
    map.name = "Pen";
    map.size = {200, 200};
    map.buildings.push_back(Building({-20, -60}, {80, 30}));
    map.water.push_back({{{50, -100}, {100, -100}, {100, -40}, {50, -40}}}); // a pool in the south-east corner
    BuildMap(map, true);

    MinionLeader& player = Leader({0, 0});
    Leader({-95, 95});
    std::vector<MinionBase*> crowd;
    for (int i = 0; i < 900; ++i) {
        MinionBase& m = Pedestrian({0, 0});
        m.EnrollInTeam(1, 0, -1, "", true, 1, false, false);
        crowd.push_back(&m);
    }
    StartMatch();
    engine::Input::SetSource(&input);

    struct Case {
        const char* wall;
        engine::Vec2 start; // the leader's; its crowd stands in a block behind it
        engine::Vec2 stick;
        engine::Vec2 reached; // where the leader gets to, within a few units
        engine::Vec2 shove;   // the members nearest `reached` are put this far past it
    };
    // The border's faces are at x, y = +-100; the building's north face at y = -45, the pool's at y = -40.
    const Case cases[] = {{"the map's edge", {0, 40}, {0, 1}, {0, 100}, {0, 0.6f}},
                          {"a corner of the map", {40, 40}, {1, 1}, {100, 100}, {0.6f, 0.6f}},
                          {"a building", {-20, 20}, {0, -1}, {-20, -45}, {0, -0.6f}},
                          {"where a pool meets the map's edge", {40, 20}, {1, -1}, {100, -40}, {-0.2f, -0.6f}}};
    const float dt = 1.0f / 30;
    for (const Case& c : cases) {
        MinionBase& body = Body(player.gameObject());
        Rb(body).SetPosition(c.start);
        Rb(body).SetRotation(Player::StickAngle(c.stick));
        const engine::Vec2 back = c.stick * (-1.0f / c.stick.Magnitude()), side{-back.y, back.x};
        for (size_t i = 0; i < crowd.size(); ++i) {
            const float row = 2.0f + 2.0f * static_cast<float>(i / 30), column = 2.0f * static_cast<float>(i % 30) - 29;
            Rb(*crowd[i]).SetPosition(c.start + back * row + side * column);
        }
        input.SetAxes(c.stick);
        std::unordered_map<const MinionBase*, float> wrongFor;
        float worst = 0;
        auto run = [&](int frames) {
            for (int frame = 0; frame < frames; ++frame) {
                Run(1);
                for (const MinionBase* m : crowd) {
                    const engine::Vec2 p = PlanePosition(*m);
                    const bool wrong = !map.Contains(p) || map.InsideBuilding(p) || map.InsideWater(p);
                    float& t = wrongFor[m];
                    t = wrong ? t + dt : 0;
                    worst = std::max(worst, t);
                }
            }
        };
        run(30 * 8); // runs there and piles up
        // The crowd did pile up there: the test would prove nothing with the leader stopped far away.
        EXPECT_LT((PlanePosition(player) - c.reached).Magnitude(), 8.0f) << c.wall;

        std::vector<MinionBase*> nearest = crowd;
        std::partial_sort(nearest.begin(), nearest.begin() + 3, nearest.end(), [&c](MinionBase* a, MinionBase* b) {
            return (PlanePosition(*a) - c.reached).SqrMagnitude() < (PlanePosition(*b) - c.reached).SqrMagnitude();
        });
        for (size_t i = 0; i < 3; ++i) {
            engine::Vec2 p = PlanePosition(*nearest[i]);
            if (c.shove.x != 0)
                p.x = c.reached.x + c.shove.x;
            if (c.shove.y != 0)
                p.y = c.reached.y + c.shove.y;
            Rb(*nearest[i]).SetPosition(p);
        }
        run(30 * 4);
        EXPECT_LE(worst, 1.0f) << "against " << c.wall << ", a member's centre stayed past the wall for " << worst
                               << " s";
    }
}

} // namespace game::test
