/*
 * Checks the stick and the goals of the autopilot in small scenes. The scene tests place leaders
 * and pedestrians, start the match, then add the pilot and run three frames before reading its
 * goal.
 */
#include "LeaderTestScene.h"

#include <cmath>

#include "game/crowd/Autopilot.h"

namespace game::test {

class AutopilotTest : public LeaderScene {
protected:
    Autopilot& Pilot() { return scene->CreateGameObject("Autopilot").AddComponent<Autopilot>(); }
};

TEST_F(AutopilotTest, StickUndoesTheCameraTurn)
{
    // The player adds the camera angle to the stick's heading; the stick must take it off.
    for (const float cam : {0.0f, 90.0f, 270.0f}) {
        // Heading along +x is 270 degrees here, so with the camera at 90 the stick itself must
        // stand at 180.
        const engine::Vec2 stick = Autopilot::StickFor({1, 0}, cam);
        EXPECT_NEAR(std::fmod(Player::StickAngle(stick) + cam, 360.0f), 270.0f, 1e-3f) << cam;
    }
}

TEST_F(AutopilotTest, GathersTheDensestNeutralsNearby)
{
    MinionLeader& leader = Leader({0, 0});
    // Twelve neutrals fill x 14 to 17, y -1.5 to 0.5; the lone one at x -10 is nearer but must
    // lose.
    for (int i = 0; i < 12; ++i)
        Pedestrian({14.0f + (i % 4), -1.5f + static_cast<float>(i / 4)});
    Pedestrian({-10, 0});
    StartMatch();
    Autopilot& pilot = Pilot();
    Run(3);
    EXPECT_EQ(pilot.CurrentGoal(), Autopilot::Goal::Gather);
    EXPECT_GT(pilot.DesiredDirection().x, 0.9f);
    Run(90);
    EXPECT_GE(registry->GetTeamSize(1), 8);
    EXPECT_FALSE(leader.IsDead);
}

TEST_F(AutopilotTest, FleesABiggerCrowdCloseBy)
{
    Leader({0, 0});
    MinionLeader& big = Leader({-6, 0});
    Fill(2, 20);
    Pedestrian({-12, 0});
    StartMatch();
    Autopilot& pilot = Pilot();
    Run(3);
    EXPECT_EQ(pilot.CurrentGoal(), Autopilot::Goal::Flee);
    const engine::Vec2 away = (engine::Vec2{0, 0} - big.PositionCached).Normalized();
    // Allows a course up to about 45 degrees off straight away.
    EXPECT_GT(engine::Vec2::Dot(pilot.DesiredDirection(), away), 0.7f);
}

} // namespace game::test
