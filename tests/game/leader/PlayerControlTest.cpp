/*
 * Feeds scripted stick axes to a leader in a running match and checks what its physics body does:
 * rotation, velocity and whether it is kinematic. The tests that move a leader place it before
 * StartMatch, install an input source and then step frames with Run, since a changed axis shows on
 * the body only after steps have run.
 */
#include "LeaderTestScene.h"

#include <cmath>

namespace game::test {

class PlayerControlTest : public LeaderScene {};

TEST_F(PlayerControlTest, StickAngleIsZeroUpAndGrowsCounterClockwise)
{
    struct Case {
        engine::Vec2 stick;
        float angle;
    };
    // Up is 0 and left is 90, so a stick at up and right lies 45 degrees clockwise of up and reads
    // 360 - 45 = 315, not -45.
    for (const Case c : {Case{{0, 1}, 0}, Case{{-1, 0}, 90}, Case{{0, -1}, 180}, Case{{1, 0}, 270}, Case{{1, 1}, 315}})
        EXPECT_NEAR(Player::StickAngle(c.stick), c.angle, 1e-3f) << c.stick.x << "," << c.stick.y;
    // A node turned to a heading faces that way, and reads it back.
    engine::GameObject& probe = scene->CreateGameObject("Probe");
    probe.transform().SetRotation(Player::HeadingRotation(90));
    EXPECT_NEAR(probe.transform().forward().x, -1, 1e-4f);
    EXPECT_NEAR(Player::HeadingOf(probe.transform()), 90, 1e-3f);
}

TEST_F(PlayerControlTest, IdleUntilTheFirstTouchThenRunsTowardTheStick)
{
    MinionLeader& leader = Leader({0, 0});
    Fill(1, 3);
    StartMatch();
    engine::Input::SetSource(&input);
    Run(10);
    MinionBase& body = Body(leader.gameObject());
    EXPECT_EQ(Rb(body).velocity(), engine::Vec2{});
    EXPECT_EQ(body.RunningState(), MinionBase::IdleState);
    for (const MinionDatas& e : registry->GetMinionsDatas(1))
        EXPECT_TRUE(e.rigid->isKinematic());

    input.SetAxes({1, 0});
    Run(60);
    Player& player = *leader.gameObject().GetComponent<Player>();
    EXPECT_TRUE(player.started);
    EXPECT_NEAR(Rb(body).rotation(), 270, 0.5f);
    const float speed = match->GetPlayerCheatSpeed(false);
    EXPECT_NEAR(Rb(body).velocity().x, speed, 0.05f * speed);
    EXPECT_NEAR(Rb(body).velocity().y, 0, 0.05f * speed);
    for (const MinionDatas& e : registry->GetMinionsDatas(1))
        EXPECT_FALSE(e.rigid->isKinematic());

    // Released: it keeps running the way it faces.
    input.SetAxes({0, 0});
    Run(10);
    EXPECT_NEAR(Rb(body).velocity().x, match->GetPlayerCheatSpeed(false), 0.05f * speed);
}

TEST_F(PlayerControlTest, PauseFreezesTheLeaderAndResumeRestoresItsVelocity)
{
    MinionLeader& leader = Leader({0, 0});
    StartMatch();
    engine::Input::SetSource(&input);
    input.SetAxes({0, 1});
    Run(20);
    MinionBase& body = Body(leader.gameObject());
    const engine::Vec2 before = Rb(body).velocity();
    // A leader at rest would make the comparison after the resume pass without proving anything.
    ASSERT_GT(before.Magnitude(), 1);

    timer->PauseGame();
    // The pause gets one step to take hold before the position is sampled, so movement in that
    // step is not mistaken for drift.
    Run(1);
    const engine::Vec2 frozenAt = PlanePosition(leader);
    Run(5);
    EXPECT_EQ(Rb(body).velocity(), engine::Vec2{});
    EXPECT_TRUE(Rb(body).isKinematic());
    EXPECT_EQ(PlanePosition(leader), frozenAt);

    timer->ResumeGame();
    Run(1);
    EXPECT_FALSE(Rb(body).isKinematic());
    EXPECT_NEAR((Rb(body).velocity() - before).Magnitude(), 0, 1e-3f);
}

// The leader steers by the host's input state, or by one it is handed: the value reaches it through that call.
TEST_F(PlayerControlTest, SteersByTheInputStateItIsHanded)
{
    MinionLeader& leader = Leader({0, 0});
    StartMatch();
    engine::Input::SetSource(&input);
    // The two states pull opposite ways, so the final rotation tells which one was read: 90 for
    // the host's, 270 for the handed one.
    input.SetAxes({-1, 0}); // the host's state: left
    engine::InputState handed;
    handed.BeginFrame();
    handed.OverrideAxes({1, 0}); // right, held until its next frame
    handed.EndFrame();
    Player& player = *leader.gameObject().GetComponent<Player>();
    player.SteerBy(&handed);
    Run(60);
    MinionBase& body = Body(leader.gameObject());
    EXPECT_NEAR(Rb(body).rotation(), 270, 0.5f);
    EXPECT_GT(Rb(body).velocity().x, 0);

    // Null gives steering back to the host's state, which still holds left.
    player.SteerBy(nullptr);
    Run(60);
    EXPECT_NEAR(Rb(body).rotation(), 90, 0.5f);
    EXPECT_LT(Rb(body).velocity().x, 0);
}

} // namespace game::test
