#include "LeaderTestScene.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/crowd/NovicePilot.h"

namespace game::test {

// Under a camera straight above the origin at 540 x 960, the ground on screen reaches about 9.7 units
// either side and 17 up and down.
class NovicePilotTest : public LeaderScene {
protected:
    void SetUp() override
    {
        LeaderScene::SetUp();
        engine::Camera::SetScreenSize(540, 960);
        engine::GameObject& camera = scene->CreateGameObject("Main Camera");
        camera.tag = "MainCamera";
        camera.transform().SetPosition({0, 30, 0});
        camera.transform().SetRotation(engine::Quat::AngleAxis(90, engine::Vec3::Right()));
        camera.AddComponent<engine::Camera>();
    }
    NovicePilot& Pilot() { return scene->CreateGameObject("NovicePilot").AddComponent<NovicePilot>(); }
    static engine::Vec2 Stick() { return {engine::Input::GetAxis("Horizontal"), engine::Input::GetAxis("Vertical")}; }
};

TEST_F(NovicePilotTest, GoesForThePedestriansOnScreenAReactionTimeLate)
{
    Leader({0, 0});
    for (int i = 0; i < 4; ++i)
        Pedestrian({6, -1.5f + static_cast<float>(i)});
    // Many more off screen, which the autopilot would go for.
    for (int i = 0; i < 30; ++i)
        Pedestrian({-28.0f + static_cast<float>(i % 5), -2.0f + static_cast<float>(i / 5)});
    StartMatch();
    NovicePilot& pilot = Pilot();
    EXPECT_GE(pilot.ReactionSeconds(), 0.25f);
    EXPECT_LE(pilot.ReactionSeconds(), 0.4f);
    Run(7); // 0.23 s: still taking it in
    EXPECT_LT(Stick().SqrMagnitude(), 1e-6f);
    Run(8); // 0.5 s
    const engine::Vec2 stick = Stick();
    ASSERT_GT(stick.SqrMagnitude(), 0.5f);
    EXPECT_GT(stick.Normalized().x, 0.93f) << "within the hand's 18 degrees of the bunch it sees";
}

TEST_F(NovicePilotTest, RunsFromABiggerCrowdOnlyOnceItIsClose)
{
    Leader({0, 0});
    Leader({0, 14}); // on screen, 12 strong: noticed within about 11 units
    Fill(2, 12);
    Pedestrian({6, 0}); // something to go for meanwhile
    StartMatch();
    Pilot();
    Run(15);
    EXPECT_GT(Stick().Normalized().x, 0.93f) << "not yet a threat: the pedestrian is what counts";
    registry->GetLeader(2)->transform().SetPosition({0, 0, 6});
    registry->GetLeader(2)->PositionCached = {0, 6};
    Run(15);
    EXPECT_LT(Stick().Normalized().y, -0.93f) << "away from it";
}

} // namespace game::test
