#pragma once
// One frame's input: what the platform fed, the axes and the joystick computed from it. The host owns the
// process's state and installs it behind Input; a test may make its own and hand it to what reads it. Main
// thread only.
//
// The "Horizontal" and "Vertical" axes (each in -1..1, up is +Vertical) come from, in order of precedence:
// a scripted override, the virtual joystick while a drag is held, the gamepad's left stick outside its dead
// zone, the keyboard (WASD and arrows).

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputTypes.h"

namespace engine {

class InputSource;

struct InputSettings {
    float joystickRadiusFraction = 0.12f; // joystick radius as a fraction of the shorter screen side
    float joystickRadiusFallback = 80.0f; // pixels, while the screen size is unknown
    float joystickDeadZone = 0.1f;        // joystick offsets shorter than this (in radii) read as zero
    float stickDeadZone = 0.2f;           // gamepad stick deflections shorter than this read as zero
    float tapMaxTravel = 24.0f;           // pixels a press may move and still count as a tap on release
};

/// The drag-anywhere joystick, for drawing it where the drag started. Positions are in screen pixels.
struct VirtualJoystick {
    bool active = false; // a drag is held
    Vec2 origin;         // where the drag started
    Vec2 position;       // where the pointer is now
    float radius = 0;    // pixels of travel that give a full deflection
    Vec2 axes;           // the joystick's own reading, after dead zone and clamp
};

class InputState {
public:
    using RumbleHandler = std::function<void(float strength, float seconds)>;
    using TextInputHandler = std::function<void(bool active)>;

    void SetSettings(const InputSettings& settings) { _settings = settings; }
    const InputSettings& Settings() const { return _settings; }
    /// Screen size in pixels (the coordinates pointer positions are given in); sizes the joystick.
    void SetScreenSize(float width, float height) { _screenSize = {width, height}; }

    /// The source is not owned; pass null to remove it. It is polled at every EndFrame until removed.
    void SetSource(InputSource* source) { _source = source; }
    InputSource* Source() const { return _source; }

    /// Starts a frame: forgets the previous frame's presses, releases, taps, typed text and override.
    void BeginFrame();
    /// Ends feeding: polls the source and computes the axes and the joystick.
    void EndFrame();

    // Feeding, by back ends and sources, between BeginFrame and EndFrame.
    void FeedKey(Key key, bool down);
    /// Screen pixels, y down. The first Down starts the joystick there; Up ends it.
    void FeedPointer(PointerPhase phase, Vec2 position);
    void FeedGamepadConnected(bool connected);
    /// Left stick, each axis in -1..1, y down as gamepads report it.
    void FeedGamepadStick(Vec2 stick) { _stick = stick; }
    void FeedGamepadButton(GamepadButton button, bool down);
    /// Replaces the computed axes for this frame only (the autopilot, scripted tests).
    void OverrideAxes(Vec2 axes) { _overrideAxes = axes; }
    void FeedText(std::string_view utf8) { _typed += utf8; }

    /// The steering axes of this frame: x is "Horizontal", y is "Vertical", the length at most 1.
    Vec2 Axes() const { return _axes; }
    /// "Horizontal" or "Vertical" by name, for callers that name them; any other name reads 0 (logged once).
    float GetAxis(std::string_view name);
    const VirtualJoystick& Joystick() const { return _joystick; }
    /// Ends the current drag (the UI calls this when it took the press for a button).
    void CancelJoystick();

    bool PointerHeld() const { return _pointer.held; }
    bool PointerPressedThisFrame() const { return _pointer.pressed; }
    bool PointerReleasedThisFrame() const { return _pointer.released; }
    Vec2 PointerPosition() const { return _pointerPosition; }
    /// Presses released this frame without travelling further than the tap limit, at their release point.
    const std::vector<Vec2>& Taps() const { return _taps; }

    bool KeyHeld(Key key) const { return key < Key::Count && _keys[static_cast<size_t>(key)].held; }
    bool KeyPressed(Key key) const { return key < Key::Count && _keys[static_cast<size_t>(key)].pressed; }
    bool KeyReleased(Key key) const { return key < Key::Count && _keys[static_cast<size_t>(key)].released; }

    bool GamepadConnected() const { return _gamepadConnected; }
    bool ButtonHeld(GamepadButton b) const { return b < GamepadButton::Count && _buttons[Index(b)].held; }
    bool ButtonPressed(GamepadButton b) const { return b < GamepadButton::Count && _buttons[Index(b)].pressed; }

    /// Asks the gamepad to rumble (strength in 0..1); does nothing without a handler.
    void Rumble(float strength, float seconds) const;
    void SetRumbleHandler(RumbleHandler handler) { _rumble = std::move(handler); }

    const std::string& TypedText() const { return _typed; }
    /// A text field starts or stops editing: the handler turns the platform's text input (and IME) on or off.
    void SetTextInputActive(bool active);
    bool TextInputActive() const { return _textInputActive; }
    void SetTextInputHandler(TextInputHandler handler) { _textInput = std::move(handler); }

private:
    struct Edges {
        bool held = false;
        bool pressed = false;
        bool released = false;
    };
    static void Press(Edges& e, bool down);
    static size_t Index(GamepadButton b) { return static_cast<size_t>(b); }
    float JoystickRadius() const;
    Vec2 KeyboardAxes() const;

    InputSettings _settings;
    Vec2 _screenSize;
    InputSource* _source = nullptr;
    RumbleHandler _rumble;
    TextInputHandler _textInput;
    std::string _typed;
    bool _textInputActive = false;

    std::array<Edges, static_cast<size_t>(Key::Count)> _keys{};
    std::array<Edges, static_cast<size_t>(GamepadButton::Count)> _buttons{};
    bool _gamepadConnected = false;
    Vec2 _stick;

    Edges _pointer;
    Vec2 _pointerPosition;
    Vec2 _pressPosition;
    float _pressTravel = 0; // furthest the current press has moved from where it started
    std::vector<Vec2> _taps;

    VirtualJoystick _joystick;
    std::optional<Vec2> _overrideAxes;
    Vec2 _axes;
    std::vector<std::string> _unknownAxes; // logged once each
};

} // namespace engine
