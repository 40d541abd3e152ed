/*
 * Turns raw feed calls into one frame's snapshot. BeginFrame clears the edges and per-frame lists
 * but keeps held states, the stick and the drag, so input lasts across frames until a feed changes
 * it. The Feed calls only record; EndFrame polls the source and then derives the joystick and axes
 * from what was recorded, so axes read before it are still the previous frame's.
 */
#include "engine/input/InputState.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/InputSource.h"

namespace engine {
namespace {

// Values past the dead zone are not rescaled: with 0.2, a length of 0.19 gives zero and 0.2 stays
// 0.2.
Vec2 ApplyDeadZone(Vec2 v, float deadZone)
{
    v = Vec2::ClampMagnitude(v, 1.0f);
    return v.Magnitude() < deadZone ? Vec2{} : v;
}

} // namespace

// Edges add up within a frame: down then up before the next BeginFrame leaves pressed and released
// both true and held false. A repeated down, such as key repeat, adds no new press.
void InputState::Press(Edges& e, bool down)
{
    if (down && !e.held)
        e.pressed = true;
    if (!down && e.held)
        e.released = true;
    e.held = down;
}

float InputState::JoystickRadius() const
{
    float shorter = std::min(_screenSize.x, _screenSize.y);
    float radius = shorter > 0 ? shorter * _settings.joystickRadiusFraction : _settings.joystickRadiusFallback;
    // EndFrame divides by this, so it must never reach zero.
    return radius > 1.0f ? radius : 1.0f;
}

Vec2 InputState::KeyboardAxes() const
{
    auto held = [this](Key k) { return KeyHeld(k); };
    // Opposite keys cancel: D with A gives 1 - 1 = 0.
    Vec2 v{static_cast<float>((held(Key::D) || held(Key::Right)) - (held(Key::A) || held(Key::Left))),
           static_cast<float>((held(Key::W) || held(Key::Up)) - (held(Key::S) || held(Key::Down)))};
    return v.Normalized(); // a diagonal is as fast as a straight line
}

void InputState::BeginFrame()
{
    for (auto& k : _keys)
        k.pressed = k.released = false;
    for (auto& b : _buttons)
        b.pressed = b.released = false;
    _pointer.pressed = _pointer.released = false;
    _taps.clear();
    _typed.clear();
    _overrideAxes.reset();
}

void InputState::EndFrame()
{
    // Polled before anything is computed, so what the source feeds counts in this frame.
    if (_source)
        _source->Poll(*this);

    VirtualJoystick& joy = _joystick;
    joy.radius = JoystickRadius();
    joy.axes = {};
    if (joy.active) {
        Vec2 offset = joy.position - joy.origin;
        // Screen y grows downward, hence the flip: with a radius of 100, dragging 50 pixels up
        // gives (0, 0.5).
        joy.axes = ApplyDeadZone(Vec2{offset.x, -offset.y} / joy.radius, _settings.joystickDeadZone);
    }
    Vec2 stick = _gamepadConnected ? ApplyDeadZone(Vec2{_stick.x, -_stick.y}, _settings.stickDeadZone) : Vec2{};

    if (_overrideAxes)
        _axes = Vec2::ClampMagnitude(*_overrideAxes, 1.0f);
    else if (joy.active)
        _axes = joy.axes;
    else if (stick != Vec2{})
        _axes = stick;
    else
        _axes = KeyboardAxes();
}

void InputState::FeedKey(Key key, bool down)
{
    if (key < Key::Count)
        Press(_keys[static_cast<size_t>(key)], down);
}

void InputState::FeedPointer(PointerPhase phase, Vec2 position)
{
    _pointerPosition = position;
    switch (phase) {
    case PointerPhase::Down:
        if (_pointer.held)
            break; // a second finger: the first one keeps the joystick
        Press(_pointer, true);
        _pressPosition = position;
        _pressTravel = 0;
        _joystick.active = true;
        _joystick.origin = _joystick.position = position;
        break;
    case PointerPhase::Move:
        if (!_pointer.held)
            break;
        // Keeps the furthest distance, so a drag that returns to its start is not a tap.
        _pressTravel = std::max(_pressTravel, Vec2::Distance(position, _pressPosition));
        _joystick.position = position;
        break;
    case PointerPhase::Up:
        if (!_pointer.held)
            break;
        _pressTravel = std::max(_pressTravel, Vec2::Distance(position, _pressPosition));
        Press(_pointer, false);
        if (_pressTravel <= _settings.tapMaxTravel)
            _taps.push_back(position);
        _joystick.active = false;
        _joystick.position = position;
        break;
    }
}

void InputState::FeedGamepadConnected(bool connected)
{
    _gamepadConnected = connected;
    if (!connected) {
        _stick = {};
        // Going through Press gives held buttons a release edge and keeps them from sticking after
        // a disconnect.
        for (auto& b : _buttons)
            Press(b, false);
    }
}

void InputState::FeedGamepadButton(GamepadButton button, bool down)
{
    if (button < GamepadButton::Count)
        Press(_buttons[Index(button)], down);
}

float InputState::GetAxis(std::string_view name)
{
    if (name == "Horizontal")
        return _axes.x;
    if (name == "Vertical")
        return _axes.y;
    if (std::find(_unknownAxes.begin(), _unknownAxes.end(), name) == _unknownAxes.end()) {
        _unknownAxes.emplace_back(name);
        Log::Warning("[Input] Unknown axis \"" + std::string(name) + "\" reads 0; use \"Horizontal\" or \"Vertical\".");
    }
    return 0;
}

// The pointer stays held, so its release can still count as a tap; the joystick stays off until
// the next accepted Down.
void InputState::CancelJoystick()
{
    _joystick.active = false;
    _joystick.axes = {};
}

void InputState::Rumble(float strength, float seconds) const
{
    if (_rumble && seconds > 0)
        _rumble(math::Clamp01(strength), seconds);
}

void InputState::SetTextInputActive(bool active)
{
    // The handler hears changes only, not repeated requests.
    if (_textInputActive == active)
        return;
    _textInputActive = active;
    if (_textInput)
        _textInput(active);
}

} // namespace engine
