#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"

namespace engine {
namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Input::Reset();
        Input::SetScreenSize(1000, 2000); // joystick radius 120 px
    }
    void TearDown() override { Input::Reset(); }

    // Runs one whole input frame, with the events fed between its begin and end. Called with no
    // argument it is a frame without events, which shows what is cleared and what is held. The
    // check on feed matters because calling an empty std::function throws.
    static void Frame(const std::function<void()>& feed = {})
    {
        Input::BeginFrame();
        if (feed)
            feed();
        Input::EndFrame();
    }
};

TEST_F(InputTest, KeyboardAxesAndDiagonalIsNormalised)
{
    struct Case {
        std::vector<Key> held;
        Vec2 expected;
    };
    // One over the square root of two: W and D together give (1, 1), of length 1.414, which is
    // scaled back to length 1.
    const float d = 0.70710678f;
    const Case cases[] = {
        {{Key::W}, {0, 1}},
        {{Key::Left}, {-1, 0}},
        {{Key::W, Key::D}, {d, d}},
        {{Key::Down, Key::A}, {-d, -d}},
        {{Key::A, Key::D}, {0, 0}},              // opposite keys cancel
        {{Key::Up, Key::W, Key::Right}, {d, d}}, // a key and its arrow count once
    };
    for (const Case& c : cases) {
        // A key fed as down stays held in later frames, so without this reset the keys of one case
        // would add to those of the next.
        Input::Reset();
        Frame([&] {
            for (Key k : c.held)
                Input::FeedKey(k, true);
        });
        EXPECT_NEAR(Input::GetAxis("Horizontal"), c.expected.x, 1e-5f);
        EXPECT_NEAR(Input::GetAxis("Vertical"), c.expected.y, 1e-5f);
        EXPECT_LE(Input::Axes().Magnitude(), 1.0f + 1e-5f);
    }
}

TEST_F(InputTest, VirtualJoystickDeadZoneClampAndScreenUpIsPositive)
{
    struct Case {
        Vec2 drag; // pixels from the drag's origin, y down
        Vec2 expected;
    };
    const Case cases[] = {
        {{10, 0}, {0, 0}},           // 0.083 radii: inside the dead zone
        {{60, 0}, {0.5f, 0}},        // half a radius
        {{0, -60}, {0, 0.5f}},       // dragging up the screen is +Vertical
        {{360, 0}, {1, 0}},          // beyond the radius: clamped
        {{300, 400}, {0.6f, -0.8f}}, // clamped onto the unit circle, direction kept
    };
    for (const Case& c : cases) {
        const Vec2 origin{400, 900};
        Frame([&] { Input::FeedPointer(PointerPhase::Down, origin); });
        EXPECT_TRUE(Input::Joystick().active);
        EXPECT_EQ(Input::Joystick().origin, origin);
        // With a radius of 120 px, a drag of (300, 400) is 500 px long, over four radii, so it is
        // cut to length 1 as (0.6, 0.8). Flipping y then gives (0.6, -0.8).
        Frame([&] { Input::FeedPointer(PointerPhase::Move, origin + c.drag); });
        EXPECT_NEAR(Input::GetAxis("Horizontal"), c.expected.x, 1e-5f);
        EXPECT_NEAR(Input::GetAxis("Vertical"), c.expected.y, 1e-5f);
        // The clamp applies to the axes only: the reported position stays under the finger, even
        // beyond the radius.
        EXPECT_EQ(Input::Joystick().position, origin + c.drag);
        Frame([&] { Input::FeedPointer(PointerPhase::Up, origin + c.drag); });
        EXPECT_FALSE(Input::Joystick().active);
        EXPECT_EQ(Input::Axes(), Vec2{});
    }
}

TEST_F(InputTest, JoystickWinsOverKeyboardAndGamepadStickHasDeadZone)
{
    Frame([] {
        Input::FeedKey(Key::D, true);
        Input::FeedGamepadConnected(true);
        Input::FeedGamepadStick({0.1f, 0.1f}); // inside the stick's dead zone
    });
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);

    // D is still held, yet Horizontal drops to 0: once the stick leaves its dead zone it replaces
    // the keyboard instead of adding to it.
    Frame([] { Input::FeedGamepadStick({0, -0.9f}); }); // pushed up
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.9f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);

    // The key and the stick keep their state here, so the pointer has to outrank both. It moves 60
    // px left, half the radius, which gives -0.5.
    Frame([] {
        Input::FeedPointer(PointerPhase::Down, {100, 100});
        Input::FeedPointer(PointerPhase::Move, {40, 100});
    });
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.5f);
}

TEST_F(InputTest, TapsNeedAPressAndAReleaseThatStaysPut)
{
    Frame([] { Input::FeedPointer(PointerPhase::Down, {50, 50}); });
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    EXPECT_TRUE(Input::Taps().empty());
    // The release lies about 5 px from the press, which still counts as a tap, and the tap is
    // reported where the pointer was released.
    Frame([] { Input::FeedPointer(PointerPhase::Up, {55, 52}); });
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
    ASSERT_EQ(Input::Taps().size(), 1u);
    EXPECT_EQ(Input::Taps()[0], (Vec2{55, 52}));
    Frame();
    EXPECT_TRUE(Input::Taps().empty());
    EXPECT_FALSE(Input::PointerReleasedThisFrame());

    // A drag that wanders off and comes back is steering, not a tap.
    Frame([] {
        Input::FeedPointer(PointerPhase::Down, {50, 50});
        // Press and release are at the same point, so comparing those two alone would call this a
        // tap. The 200 px excursion between them has to be remembered.
        Input::FeedPointer(PointerPhase::Move, {250, 50});
        Input::FeedPointer(PointerPhase::Move, {50, 50});
        Input::FeedPointer(PointerPhase::Up, {50, 50});
    });
    EXPECT_TRUE(Input::Taps().empty());

    // A release with no press (the press landed before a reset) is ignored.
    Frame([] { Input::FeedPointer(PointerPhase::Up, {50, 50}); });
    EXPECT_FALSE(Input::PointerReleasedThisFrame());
}

TEST_F(InputTest, ScriptedInputDrivesAxesTapsAndKeys)
{
    ScriptedInput script;
    Input::SetSource(&script);
    // Nothing scripted takes effect until the next frame runs. The axes then hold, while the tap
    // and the key press are used up by that frame.
    script.SetAxes({0.3f, -0.4f});
    script.Tap({10, 20});
    script.PressKey(Key::Escape);
    Frame([] { Input::FeedKey(Key::W, true); }); // live input is overridden
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.3f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.4f);
    ASSERT_EQ(Input::Taps().size(), 1u);
    EXPECT_TRUE(Input::KeyPressed(Key::Escape));

    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.3f); // axes hold until changed
    EXPECT_TRUE(Input::Taps().empty());
    EXPECT_FALSE(Input::KeyPressed(Key::Escape));
    EXPECT_TRUE(Input::KeyReleased(Key::Escape));

    // The W fed two frames ago was recorded although the script was overriding it, so it shows
    // through as soon as the scripted axes are gone.
    script.ClearAxes();
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f); // back to the held W
}

TEST_F(InputTest, UnknownAxisReadsZeroAndIsLoggedOnce)
{
    LogCapture log;
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(InputTest, RumbleReachesTheHandlerOnlyWhenOneIsSet)
{
    Input::Rumble(0.5f, 0.2f); // no back end: nothing happens
    // Starting at -1, a value neither argument has, makes the checks fail if the handler is never
    // called.
    float strength = -1, seconds = -1;
    Input::SetRumbleHandler([&](float s, float t) { strength = s, seconds = t; });
    // A strength of 3 arrives as 1, while the duration is passed on unchanged.
    Input::Rumble(3.0f, 0.2f);
    EXPECT_FLOAT_EQ(strength, 1.0f);
    EXPECT_FLOAT_EQ(seconds, 0.2f);
}

// Input is a face over whichever state is installed: feeding and reading go to that one object, another state
// stays as it was, and removing it gives Input its own state back as it was left.
TEST_F(InputTest, CallsReachTheInstalledStateAndNoOther)
{
    Frame([] { Input::FeedKey(Key::A, true); });
    InputState run, other;
    Input::Install(&run);
    EXPECT_EQ(&Input::Current(), &run);
    EXPECT_EQ(Input::Axes(), Vec2{}); // a fresh state holds nothing
    Frame([] { Input::FeedPointer(PointerPhase::Down, {0, 0}), Input::FeedPointer(PointerPhase::Move, {0, -500}); });
    EXPECT_EQ(run.Axes(), (Vec2{0, 1}));
    EXPECT_FLOAT_EQ(run.GetAxis("Vertical"), 1.0f);
    EXPECT_TRUE(run.PointerHeld());
    EXPECT_EQ(other.Axes(), Vec2{});
    EXPECT_FALSE(other.PointerHeld());

    Input::Install(nullptr);
    EXPECT_NE(&Input::Current(), &run);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f); // the held A from before
    EXPECT_FALSE(Input::PointerHeld());
}

// A state computes its axes from what it was fed, without Input: a source polls into the state that ends the frame.
TEST_F(InputTest, AStateOfItsOwnComputesItsAxes)
{
    InputState state;
    ScriptedInput script;
    state.SetSource(&script);
    script.SetAxes({0, -2});
    state.BeginFrame();
    state.FeedKey(Key::D, true);
    state.EndFrame();
    EXPECT_EQ(state.Axes(), (Vec2{0, -1})); // the override wins, clamped to length 1
    EXPECT_EQ(Input::Axes(), Vec2{});
    script.ClearAxes();
    state.BeginFrame();
    state.EndFrame();
    EXPECT_EQ(state.Axes(), (Vec2{1, 0}));
}

} // namespace
} // namespace engine
