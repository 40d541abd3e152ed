#pragma once
// The process-wide input state, read by game code and the UI; main thread only.
//
// Each frame the window's Input hook calls BeginFrame, feeds the platform's events (FeedKey, FeedPointer...),
// and calls EndFrame, which polls the optional InputSource and computes the axes. Everything read during the
// rest of the frame is that frame's snapshot.
//
// The "Horizontal" and "Vertical" axes (each in -1..1, up is +Vertical) come from, in order of precedence:
// a scripted override, the virtual joystick while a drag is held, the gamepad's left stick outside its dead
// zone, the keyboard (WASD and arrows).

#include <functional>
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

class Input {
public:
    /// Clears everything: state, settings, source, rumble handler. Tests call it between cases.
    static void Reset();
    static void SetSettings(const InputSettings& settings);
    static const InputSettings& Settings();
    /// Screen size in pixels (the coordinates pointer positions are given in); sizes the joystick.
    static void SetScreenSize(float width, float height);

    /// The source is not owned; pass null to remove it. It stays in place until removed or Reset.
    static void SetSource(InputSource* source);
    static InputSource* Source();

    /// Starts a frame: forgets the previous frame's presses, releases and taps.
    static void BeginFrame();
    /// Ends feeding: polls the source and computes the axes and the joystick.
    static void EndFrame();

    // Feeding, by back ends and sources, between BeginFrame and EndFrame.
    static void FeedKey(Key key, bool down);
    /// Screen pixels, y down. The first Down starts the joystick there; Up ends it.
    static void FeedPointer(PointerPhase phase, Vec2 position);
    static void FeedGamepadConnected(bool connected);
    /// Left stick, each axis in -1..1, y down as gamepads report it.
    static void FeedGamepadStick(Vec2 stick);
    static void FeedGamepadButton(GamepadButton button, bool down);
    /// Replaces the computed axes for this frame only (the autopilot, scripted tests).
    static void OverrideAxes(Vec2 axes);

    /// "Horizontal" or "Vertical", in -1..1; any other name reads 0 (and is logged once).
    static float GetAxis(std::string_view name);
    static Vec2 Axes();
    static const VirtualJoystick& Joystick();
    /// Ends the current drag (the UI calls this when it took the press for a button).
    static void CancelJoystick();

    static bool PointerHeld();
    static bool PointerPressedThisFrame();
    static bool PointerReleasedThisFrame();
    static Vec2 PointerPosition();
    /// Presses released this frame without travelling further than the tap limit, at their release point.
    static const std::vector<Vec2>& Taps();

    static bool KeyHeld(Key key);
    static bool KeyPressed(Key key);  // went down this frame
    static bool KeyReleased(Key key); // went up this frame

    static bool GamepadConnected();
    static bool ButtonHeld(GamepadButton button);
    static bool ButtonPressed(GamepadButton button);

    /// Asks the gamepad to rumble; does nothing without a handler (no gamepad back end or none connected).
    /// strength in 0..1.
    static void Rumble(float strength, float seconds);
    using RumbleHandler = std::function<void(float strength, float seconds)>;
    static void SetRumbleHandler(RumbleHandler handler);

    /// Text typed this frame (UTF-8, composed by the platform's input method), while a text field edits.
    static void FeedText(std::string_view utf8);
    static const std::string& TypedText();
    /// A text field starts or stops editing: the window turns the platform's text input (and IME) on or off.
    static void SetTextInputActive(bool active);
    static bool TextInputActive();
    using TextInputHandler = std::function<void(bool active)>;
    static void SetTextInputHandler(TextInputHandler handler);
};

} // namespace engine
