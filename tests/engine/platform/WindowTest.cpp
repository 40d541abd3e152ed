/*
 * Checks the frame loop on a window without a display, the test for a usable display, and the real
 * SDL window on the offscreen driver. A window is attached to an engine, and stepping that engine
 * brings the window's events or the scripted ones into the static Input state, which the tests
 * then read. Input and the environment belong to the whole process, so the fixture resets the
 * first around each test and a scope guard restores the second.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Display.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/NullWindow.h"
#include "engine/platform/SdlWindow.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

// Sets (or with null, removes) an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied into a string before the change, because the pointer from getenv may
    // not survive setenv. The name is kept as a bare pointer and must outlive the object, as a
    // literal does.
    ScopedEnv(const char* name, const char* value) : _name(name)
    {
        if (const char* old = std::getenv(name))
            _old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    const char* _name;
    // Empty when the variable was not set at all, which differs from being set to an empty string:
    // the destructor removes it in the first case and writes it back in the second.
    std::optional<std::string> _old;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(WindowTest, NullWindowRunsFixedStepFramesWithScriptedInput)
{
    Engine engine(EngineSettings{.fixedStep = 1.0 / 60});
    NullWindow window(540, 960);
    window.Attach(engine);
    ScriptedInput script;
    Input::SetSource(&script);
    script.SetAxes({0, 1});
    script.Tap({270, 480});

    int taps = 0;
    // Adds up the taps seen in every frame; a total of 1 after five frames means that the tap
    // shows up in one frame only.
    engine.AddHook(FramePhase::Render, [&] { taps += static_cast<int>(Input::Taps().size()); });
    // The loop returns the number of frames run by this call, not the engine's total.
    EXPECT_EQ(RunMainLoop(engine, window, 5), 5);
    EXPECT_EQ(engine.clock().frameCount, 5);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(taps, 1);
    // The radius follows 540, the window's width and its shorter side.
    EXPECT_FLOAT_EQ(Input::Joystick().radius, 540 * Input::Settings().joystickRadiusFraction);

    // Five frames are already counted, so the next two carry the numbers 6 and 7. Quit is asked
    // for during the seventh, which still runs to its end, hence 2 frames from the second call.
    engine.AddHook(FramePhase::Input, [&] {
        if (engine.clock().frameCount == 7)
            engine.Quit();
    });
    EXPECT_EQ(RunMainLoop(engine, window), 2); // the loop ends on Quit
}

TEST_F(WindowTest, NoDisplayWithoutDisplayVariables)
{
    // Both variables are removed, so the outcome does not depend on the desktop the tests run on.
    ScopedEnv x11("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    EXPECT_FALSE(IsDisplayAvailable());
}

TEST_F(WindowTest, OffscreenVideoIsNotADisplay)
{
    // With DISPLAY set, only the choice of video driver can account for the false.
    ScopedEnv x11("DISPLAY", ":99");
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    EXPECT_FALSE(IsDisplayAvailable());
}

// The real window on SDL's offscreen driver: events pushed into SDL's queue arrive as a player's would.
TEST_F(WindowTest, SdlWindowTurnsEventsIntoInputFocusAndQuit)
{
    // Has to be set before Create, since SDL reads the driver's name when its video part starts.
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    WindowSettings settings;
    settings.width = 270;
    settings.height = 480;
    auto window = SdlWindow::Create(settings);
    if (!window)
        GTEST_SKIP() << "no OpenGL on SDL's offscreen driver here";
    Engine engine(EngineSettings{.fixedStep = 1.0 / 60});
    window->Attach(engine);
    std::vector<bool> focus;
    engine.focusChanged += [&](bool f) { focus.push_back(f); };

    // SDL copies the event into its queue, so the same variable can be changed and pushed again. A
    // result of 1 means it was queued and not filtered out.
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
    const Uint32 id = SDL_GetWindowID(window->NativeWindow());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_RIGHT;
    push(key);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = 100;
    button.button.y = 200;
    push(button);
    button.type = SDL_MOUSEBUTTONUP;
    push(button);
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.windowID = id;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(lost);
    // One step drains the whole queue: the key, the press and release of the button, and the loss
    // of focus all land in the same frame, and the quick click still counts as one tap.
    engine.Step();

    EXPECT_TRUE(Input::KeyPressed(Key::Right));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    ASSERT_EQ(Input::Taps().size(), 1u);
    const float scale = static_cast<float>(window->Width()) / 270; // drawable pixels per window unit
    // Mouse events come in window units and taps in drawable pixels: with a drawable 540 wide the
    // scale is 2, and the click at (100, 200) is a tap at (200, 400).
    EXPECT_EQ(Input::Taps()[0], (Vec2{100 * scale, 200 * scale}));
    EXPECT_EQ(focus, std::vector<bool>{false});

    SDL_Event minimised{};
    minimised.type = SDL_WINDOWEVENT;
    minimised.window.windowID = id;
    minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
    push(minimised);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // The two events show up in different places: minimising in the window, which then asks not to
    // be rendered, and quitting as a request on the engine.
    engine.Step();
    EXPECT_FALSE(window->ShouldRender());
    EXPECT_TRUE(engine.QuitRequested());
}

} // namespace
} // namespace engine
