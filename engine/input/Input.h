#pragma once
// The process's input, as the platform back ends, the UI and game code reach it; main thread only.
//
// The state itself is an InputState: the host owns one for its run and installs it here, and every call below
// reads or feeds the installed one (outside a host, in tools and engine tests, a state of Input's own). Each
// frame the window's Input hook calls BeginFrame, feeds the platform's events (FeedKey, FeedPointer...), and
// calls EndFrame, which polls the optional InputSource and computes the axes. Everything read during the rest
// of the frame is that frame's snapshot. Code that steers by the axes reads them typed (Axes(), or the
// InputState it was handed); GetAxis keeps the names "Horizontal" and "Vertical" for callers that use them.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputState.h"
#include "engine/input/InputTypes.h"

namespace engine {

class Input {
public:
    /// The state the calls below use until another is installed; null puts Input's own back. Not owned: the
    /// installer removes it before destroying it.
    static void Install(InputState* state);
    static InputState& Current();

    /// Clears the current state: input, settings, source, handlers. Tests call it between cases.
    static void Reset() { Current() = InputState(); }
    static void SetSettings(const InputSettings& settings) { Current().SetSettings(settings); }
    static const InputSettings& Settings() { return Current().Settings(); }
    static void SetScreenSize(float width, float height) { Current().SetScreenSize(width, height); }

    static void SetSource(InputSource* source) { Current().SetSource(source); }
    static InputSource* Source() { return Current().Source(); }

    static void BeginFrame() { Current().BeginFrame(); }
    static void EndFrame() { Current().EndFrame(); }

    static void FeedKey(Key key, bool down) { Current().FeedKey(key, down); }
    static void FeedPointer(PointerPhase phase, Vec2 position) { Current().FeedPointer(phase, position); }
    static void FeedGamepadConnected(bool connected) { Current().FeedGamepadConnected(connected); }
    static void FeedGamepadStick(Vec2 stick) { Current().FeedGamepadStick(stick); }
    static void FeedGamepadButton(GamepadButton button, bool down) { Current().FeedGamepadButton(button, down); }
    static void OverrideAxes(Vec2 axes) { Current().OverrideAxes(axes); }

    static float GetAxis(std::string_view name) { return Current().GetAxis(name); }
    static Vec2 Axes() { return Current().Axes(); }
    static const VirtualJoystick& Joystick() { return Current().Joystick(); }
    static void CancelJoystick() { Current().CancelJoystick(); }

    static bool PointerHeld() { return Current().PointerHeld(); }
    static bool PointerPressedThisFrame() { return Current().PointerPressedThisFrame(); }
    static bool PointerReleasedThisFrame() { return Current().PointerReleasedThisFrame(); }
    static Vec2 PointerPosition() { return Current().PointerPosition(); }
    static const std::vector<Vec2>& Taps() { return Current().Taps(); }

    static bool KeyHeld(Key key) { return Current().KeyHeld(key); }
    static bool KeyPressed(Key key) { return Current().KeyPressed(key); }
    static bool KeyReleased(Key key) { return Current().KeyReleased(key); }

    static bool GamepadConnected() { return Current().GamepadConnected(); }
    static bool ButtonHeld(GamepadButton button) { return Current().ButtonHeld(button); }
    static bool ButtonPressed(GamepadButton button) { return Current().ButtonPressed(button); }

    static void Rumble(float strength, float seconds) { Current().Rumble(strength, seconds); }
    using RumbleHandler = InputState::RumbleHandler;
    static void SetRumbleHandler(RumbleHandler handler) { Current().SetRumbleHandler(std::move(handler)); }

    static void FeedText(std::string_view utf8) { Current().FeedText(utf8); }
    static const std::string& TypedText() { return Current().TypedText(); }
    static void SetTextInputActive(bool active) { Current().SetTextInputActive(active); }
    static bool TextInputActive() { return Current().TextInputActive(); }
    using TextInputHandler = InputState::TextInputHandler;
    static void SetTextInputHandler(TextInputHandler handler) { Current().SetTextInputHandler(std::move(handler)); }
};

} // namespace engine
