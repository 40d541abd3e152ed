#pragma once
// Input written by code: tests and the autopilot set axes and queue taps, key and button presses, which are
// fed on the next frame exactly as a back end would feed them.

#include <optional>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputTypes.h"

namespace engine {

class ScriptedInput : public InputSource {
public:
    /// Makes Input report these axes every frame until changed or cleared.
    void SetAxes(Vec2 axes) { _axes = axes; }
    /// Gives the axes back to live input (joystick, stick, keyboard).
    void ClearAxes() { _axes.reset(); }

    /// A press and release at the same point, both in the next frame.
    void Tap(Vec2 position);
    void Pointer(PointerPhase phase, Vec2 position);
    /// Down in the next frame, up in the one after.
    void PressKey(Key key);
    void HoldKey(Key key, bool down);
    void PressButton(GamepadButton button);

    void Poll(InputState& state) override;

private:
    struct PointerEvent {
        PointerPhase phase;
        Vec2 position;
    };
    struct KeyEvent {
        Key key;
        bool down;
    };
    struct ButtonEvent {
        GamepadButton button;
        bool down;
    };
    using Queued = std::variant<PointerEvent, KeyEvent, ButtonEvent>;

    std::optional<Vec2> _axes;
    std::vector<Queued> _next;  // fed on the next poll
    std::vector<Queued> _after; // fed on the poll after that (releases of presses)
};

} // namespace engine
