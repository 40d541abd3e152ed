/*
 * Plays one press, drag and release through scripted input, running a frame after each event so
 * that the view has taken it up before its ring, knob and visibility are checked.
 */
#include "LeaderTestScene.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/crowd/JoystickView.h"

namespace game::test {

class JoystickViewTest : public LeaderScene {};

// The joystick is drawn where the drag started, its knob following the pointer up to the joystick's reach.
TEST_F(JoystickViewTest, DrawnWhereTheDragStartsWithTheKnobClamped)
{
    engine::GameObject& canvas = scene->CreateGameObject("GameCanvas");
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& node = scene->CreateGameObject("Joystick", &canvas.transform());
    JoystickView& view = JoystickView::Build(node);
    const engine::Vec2 screen = canvas.GetComponent<engine::Canvas>()->screenSize();
    engine::Input::SetScreenSize(screen.x, screen.y);
    engine::Input::SetSource(&input);
    Run(1);
    EXPECT_FALSE(view.IsShown());

    input.Pointer(engine::PointerPhase::Down, {100, screen.y - 200});
    Run(1);
    // The drag of 800 is level, so the knob's whole offset from the ring lies in x and can be
    // compared with the reach directly.
    input.Pointer(engine::PointerPhase::Move, {900, screen.y - 200});
    Run(1);
    ASSERT_TRUE(view.IsShown());
    const auto* ring = node.transform().Find("JoystickRing")->gameObject().GetComponent<engine::RectTransform>();
    const auto* knob = node.transform().Find("JoystickKnob")->gameObject().GetComponent<engine::RectTransform>();
    EXPECT_NEAR(ring->anchoredPosition.x, 100 - screen.x / 2, 1);
    // Pointer y counts down from the top, anchored y up from the centre: on a screen 1000 high the
    // press is at 800 and the ring at 200 - 500 = -300.
    EXPECT_NEAR(ring->anchoredPosition.y, 200 - screen.y / 2, 1);
    const float reach = ring->sizeDelta.x / 2;
    EXPECT_NEAR(reach, engine::Input::Joystick().radius, 1);
    EXPECT_NEAR(knob->anchoredPosition.x - ring->anchoredPosition.x, reach, 1);
    EXPECT_GT(engine::Input::GetAxis("Horizontal"), 0.9f);

    input.Pointer(engine::PointerPhase::Up, {900, screen.y - 200});
    Run(1);
    EXPECT_FALSE(view.IsShown());
}

} // namespace game::test
