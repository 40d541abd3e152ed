/*
 * Queues events and replays them through InputState's own Feed calls when EndFrame polls. Presses
 * put their release in a second queue, which moves up by one at each poll.
 */
#include "engine/input/ScriptedInput.h"

#include <utility>

#include "engine/input/InputState.h"

namespace engine {

void ScriptedInput::Tap(Vec2 position)
{
    _next.push_back(PointerEvent{PointerPhase::Down, position});
    _next.push_back(PointerEvent{PointerPhase::Up, position});
}

void ScriptedInput::Pointer(PointerPhase phase, Vec2 position) { _next.push_back(PointerEvent{phase, position}); }

// Feeding the release in the same poll would leave the key not held by the time the frame is read.
void ScriptedInput::PressKey(Key key)
{
    _next.push_back(KeyEvent{key, true});
    _after.push_back(KeyEvent{key, false});
}

void ScriptedInput::HoldKey(Key key, bool down) { _next.push_back(KeyEvent{key, down}); }

void ScriptedInput::PressButton(GamepadButton button)
{
    _next.push_back(ButtonEvent{button, true});
    _after.push_back(ButtonEvent{button, false});
}

void ScriptedInput::Poll(InputState& state)
{
    // Both queues advance before feeding, so this poll's releases wait for the next one.
    std::vector<Queued> events = std::move(_next);
    _next = std::move(_after);
    _after.clear();
    for (const Queued& event : events) {
        if (auto* p = std::get_if<PointerEvent>(&event))
            state.FeedPointer(p->phase, p->position);
        else if (auto* k = std::get_if<KeyEvent>(&event))
            state.FeedKey(k->key, k->down);
        else if (auto* b = std::get_if<ButtonEvent>(&event))
            state.FeedGamepadButton(b->button, b->down);
    }
    // BeginFrame drops the override, so it is set again at every poll.
    if (_axes)
        state.OverrideAxes(*_axes);
}

} // namespace engine
