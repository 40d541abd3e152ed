/*
 * Keeps one static state record that the feed functions write and the query functions read.
 * Between BeginFrame, which drops the last frame's edges, and EndFrame, which settles the axes,
 * events become lasting held levels plus one-frame edges, and a pointer press drives both tap
 * detection and the virtual joystick. Rumble and text input requests go outward through installed
 * handlers. Nothing is locked, so callers must stay on one thread.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSource.h"

namespace engine {
namespace {

constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);
constexpr size_t kButtonCount = static_cast<size_t>(GamepadButton::Count);

// held carries over from frame to frame; pressed and released last until the next BeginFrame.
struct Edges {
    bool held = false;
    bool pressed = false;
    bool released = false;
};

struct State {
    InputSettings settings;
    Vec2 screenSize;
    InputSource* source = nullptr;
    Input::RumbleHandler rumble;
    Input::TextInputHandler textInput;
    std::string typed;
    bool textInputActive = false;

    std::array<Edges, kKeyCount> keys{};
    std::array<Edges, kButtonCount> buttons{};
    bool gamepadConnected = false;
    Vec2 stick;

    Edges pointer;
    Vec2 pointerPosition;
    Vec2 pressPosition;
    float pressTravel = 0; // furthest the current press has moved from where it started
    std::vector<Vec2> taps;

    VirtualJoystick joystick;
    std::optional<Vec2> overrideAxes;
    Vec2 axes;
    std::vector<std::string> unknownAxes; // logged once each
};

State& S()
{
    static State state;
    return state;
}

// Edges come only from a change of held, so a repeated down reports no second press. A down and an
// up fed in the same frame leave pressed and released both true with held false, so a quick press
// is not lost.
void Press(Edges& e, bool down)
{
    if (down && !e.held)
        e.pressed = true;
    if (!down && e.held)
        e.released = true;
    e.held = down;
}

// With a fraction of 0.12, a 1920x1080 screen gives 1080 * 0.12 = 129.6 pixels. The floor of 1
// keeps EndFrame from dividing by zero.
float JoystickRadius()
{
    const State& s = S();
    float shorter = std::min(s.screenSize.x, s.screenSize.y);
    float radius = shorter > 0 ? shorter * s.settings.joystickRadiusFraction : s.settings.joystickRadiusFallback;
    return radius > 1.0f ? radius : 1.0f;
}

Vec2 ApplyDeadZone(Vec2 v, float deadZone)
{
    v = Vec2::ClampMagnitude(v, 1.0f);
    return v.Magnitude() < deadZone ? Vec2{} : v;
}

// Each direction counts as 0 or 1, so A with D cancels out, and D with Right is no stronger than D
// alone.
Vec2 KeyboardAxes()
{
    auto held = [](Key k) { return S().keys[static_cast<size_t>(k)].held; };
    Vec2 v{static_cast<float>((held(Key::D) || held(Key::Right)) - (held(Key::A) || held(Key::Left))),
           static_cast<float>((held(Key::W) || held(Key::Up)) - (held(Key::S) || held(Key::Down)))};
    return v.Normalized(); // a diagonal is as fast as a straight line
}

} // namespace

// Held keys vanish without a released edge, and the handlers are dropped without being called.
void Input::Reset() { S() = State(); }

void Input::SetSettings(const InputSettings& settings) { S().settings = settings; }
const InputSettings& Input::Settings() { return S().settings; }
void Input::SetScreenSize(float width, float height) { S().screenSize = {width, height}; }

void Input::SetSource(InputSource* source) { S().source = source; }
InputSource* Input::Source() { return S().source; }

void Input::BeginFrame()
{
    State& s = S();
    for (auto& k : s.keys)
        k.pressed = k.released = false;
    for (auto& b : s.buttons)
        b.pressed = b.released = false;
    s.pointer.pressed = s.pointer.released = false;
    s.taps.clear();
    s.typed.clear();
    s.overrideAxes.reset();
}

void Input::EndFrame()
{
    State& s = S();
    // Polled before the axes are worked out, so what the source feeds or overrides counts in this
    // same frame.
    if (s.source)
        s.source->Poll();

    VirtualJoystick& joy = s.joystick;
    joy.radius = JoystickRadius();
    joy.axes = {};
    if (joy.active) {
        // Screen y grows downward, so it is negated to make up positive. With a radius of 100, a
        // drag 30 right and 40 up is the offset (30, -40) and reads (0.3, 0.4).
        Vec2 offset = joy.position - joy.origin;
        joy.axes = ApplyDeadZone(Vec2{offset.x, -offset.y} / joy.radius, s.settings.joystickDeadZone);
    }
    Vec2 stick = s.gamepadConnected ? ApplyDeadZone(Vec2{s.stick.x, -s.stick.y}, s.settings.stickDeadZone) : Vec2{};

    // An override is clamped but skips the dead zones, so a scripted 0.05 survives.
    if (s.overrideAxes)
        s.axes = Vec2::ClampMagnitude(*s.overrideAxes, 1.0f);
    else if (joy.active)
        s.axes = joy.axes;
    else if (stick != Vec2{})
        s.axes = stick;
    else
        s.axes = KeyboardAxes();
}

void Input::FeedKey(Key key, bool down)
{
    if (key < Key::Count)
        Press(S().keys[static_cast<size_t>(key)], down);
}

void Input::FeedPointer(PointerPhase phase, Vec2 position)
{
    State& s = S();
    s.pointerPosition = position;
    switch (phase) {
    case PointerPhase::Down:
        if (s.pointer.held)
            break; // a second finger: the first one keeps the joystick
        Press(s.pointer, true);
        s.pressPosition = position;
        s.pressTravel = 0;
        s.joystick.active = true;
        s.joystick.origin = s.joystick.position = position;
        break;
    case PointerPhase::Move:
        if (!s.pointer.held)
            break;
        // Keeps the furthest distance, not the current one, so a drag that returns to its start
        // does not end as a tap.
        s.pressTravel = std::max(s.pressTravel, Vec2::Distance(position, s.pressPosition));
        s.joystick.position = position;
        break;
    case PointerPhase::Up:
        if (!s.pointer.held)
            break;
        // The release point may lie beyond the last Move, so it is measured too before the tap
        // test.
        s.pressTravel = std::max(s.pressTravel, Vec2::Distance(position, s.pressPosition));
        Press(s.pointer, false);
        if (s.pressTravel <= s.settings.tapMaxTravel)
            s.taps.push_back(position);
        s.joystick.active = false;
        s.joystick.position = position;
        break;
    }
}

void Input::FeedGamepadConnected(bool connected)
{
    State& s = S();
    s.gamepadConnected = connected;
    // Buttons still down get a released edge here, since a gamepad that is gone may never report
    // their release.
    if (!connected) {
        s.stick = {};
        for (auto& b : s.buttons)
            Press(b, false);
    }
}

void Input::FeedGamepadStick(Vec2 stick) { S().stick = stick; }

void Input::FeedGamepadButton(GamepadButton button, bool down)
{
    if (button < GamepadButton::Count)
        Press(S().buttons[static_cast<size_t>(button)], down);
}

void Input::OverrideAxes(Vec2 axes) { S().overrideAxes = axes; }

float Input::GetAxis(std::string_view name)
{
    State& s = S();
    if (name == "Horizontal")
        return s.axes.x;
    if (name == "Vertical")
        return s.axes.y;
    if (std::find(s.unknownAxes.begin(), s.unknownAxes.end(), name) == s.unknownAxes.end()) {
        s.unknownAxes.emplace_back(name);
        Log::Warning("[Input] Unknown axis \"" + std::string(name) + "\" reads 0; use \"Horizontal\" or \"Vertical\".");
    }
    return 0;
}

Vec2 Input::Axes() { return S().axes; }
const VirtualJoystick& Input::Joystick() { return S().joystick; }

// The pointer itself stays held, so its release can still count as a tap. Later moves do not
// revive the joystick; that takes a new Down.
void Input::CancelJoystick()
{
    S().joystick.active = false;
    S().joystick.axes = {};
}

bool Input::PointerHeld() { return S().pointer.held; }
bool Input::PointerPressedThisFrame() { return S().pointer.pressed; }
bool Input::PointerReleasedThisFrame() { return S().pointer.released; }
Vec2 Input::PointerPosition() { return S().pointerPosition; }
const std::vector<Vec2>& Input::Taps() { return S().taps; }

bool Input::KeyHeld(Key key) { return key < Key::Count && S().keys[static_cast<size_t>(key)].held; }
bool Input::KeyPressed(Key key) { return key < Key::Count && S().keys[static_cast<size_t>(key)].pressed; }
bool Input::KeyReleased(Key key) { return key < Key::Count && S().keys[static_cast<size_t>(key)].released; }

bool Input::GamepadConnected() { return S().gamepadConnected; }
bool Input::ButtonHeld(GamepadButton b) { return b < GamepadButton::Count && S().buttons[static_cast<size_t>(b)].held; }
bool Input::ButtonPressed(GamepadButton b)
{
    return b < GamepadButton::Count && S().buttons[static_cast<size_t>(b)].pressed;
}

void Input::Rumble(float strength, float seconds)
{
    // Calling an empty std::function would throw, hence the check. A strength of 1.5 reaches the
    // handler as 1.
    if (S().rumble && seconds > 0)
        S().rumble(math::Clamp01(strength), seconds);
}

void Input::SetRumbleHandler(RumbleHandler handler) { S().rumble = std::move(handler); }

void Input::FeedText(std::string_view utf8) { S().typed += utf8; }

const std::string& Input::TypedText() { return S().typed; }

void Input::SetTextInputActive(bool active)
{
    State& s = S();
    // The handler hears only changes, so a repeated request does not reach it.
    if (s.textInputActive == active)
        return;
    s.textInputActive = active;
    if (s.textInput)
        s.textInput(active);
}

bool Input::TextInputActive() { return S().textInputActive; }

void Input::SetTextInputHandler(TextInputHandler handler) { S().textInput = std::move(handler); }

} // namespace engine
