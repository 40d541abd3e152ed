/*
 * Tracks one SDL controller at a time and translates its events into Input feeds. The constructor
 * starts the subsystem and scans for a pad; from then on Handle drives everything, opening a pad
 * on an added event, closing and rescanning on a removed one, and forwarding input whose instance
 * id matches _instance. Open and Close are a pair: what Open registers with Input, Close takes
 * back.
 */
#include "engine/platform/SdlGamepad.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

// Sint16 runs from -32768 to 32767, so full right gives exactly 1 but full left about -1.00003,
// which the max trims to -1.
float AxisValue(Sint16 raw) { return std::max(-1.0f, static_cast<float>(raw) / 32767.0f); }

// Leaves out untouched when it returns false, so test the result before reading it.
bool MapButton(Uint8 sdl, GamepadButton& out)
{
    switch (sdl) {
    case SDL_CONTROLLER_BUTTON_A:
        out = GamepadButton::A;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
        out = GamepadButton::B;
        return true;
    case SDL_CONTROLLER_BUTTON_X:
        out = GamepadButton::X;
        return true;
    case SDL_CONTROLLER_BUTTON_Y:
        out = GamepadButton::Y;
        return true;
    case SDL_CONTROLLER_BUTTON_BACK:
        out = GamepadButton::Back;
        return true;
    case SDL_CONTROLLER_BUTTON_START:
        out = GamepadButton::Start;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        out = GamepadButton::LeftShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        out = GamepadButton::RightShoulder;
        return true;
    default:
        return false;
    }
}

} // namespace

SdlGamepad::SdlGamepad()
{
    // Controllers are optional: without the subsystem the game simply sees none.
    _ownsSubsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (_ownsSubsystem)
        OpenFirstAvailable();
}

SdlGamepad::~SdlGamepad()
{
    // The pad has to be closed while the subsystem is still up; the quit then balances only an
    // init that succeeded.
    Close();
    if (_ownsSubsystem)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepad::OpenFirstAvailable()
{
    // A pad that fails to open leaves _controller null, so the scan moves on to the next index.
    for (int i = 0; i < SDL_NumJoysticks() && !_controller; ++i)
        if (SDL_IsGameController(i))
            Open(i);
}

void SdlGamepad::Open(int deviceIndex)
{
    _controller = SDL_GameControllerOpen(deviceIndex);
    if (!_controller)
        return;
    // Later events name the pad by instance id, not by the device index that opened it.
    _instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(_controller));
    const char* name = SDL_GameControllerName(_controller);
    Log::Info(std::string("[Input] Gamepad connected: ") + (name ? name : "unnamed"));
    Input::FeedGamepadConnected(true);
    SDL_GameController* controller = _controller;
    Input::SetRumbleHandler([controller](float strength, float seconds) {
        auto level = static_cast<Uint16>(strength * 0xFFFF);
        // Duration is capped at 10 s, so a request for 30 becomes 10000 ms. Both motors get the
        // same level; strength 0.5 gives 32767.
        auto ms = static_cast<Uint32>(std::min(seconds, 10.0f) * 1000.0f);
        SDL_GameControllerRumble(controller, level, level, ms); // unsupported pads just answer -1
    });
}

void SdlGamepad::Close()
{
    if (!_controller)
        return;
    // The handler holds a raw copy of the controller pointer, so it must be gone before the close
    // frees the pad.
    Input::SetRumbleHandler(nullptr);
    Input::FeedGamepadConnected(false);
    SDL_GameControllerClose(_controller);
    _controller = nullptr;
    _instance = -1;
}

bool SdlGamepad::Handle(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        if (!_controller)
            Open(e.cdevice.which); // here `which` is a device index
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (_controller && e.cdevice.which == _instance) { // here it is an instance id
            Close();
            OpenFirstAvailable();
        }
        return true;
    case SDL_CONTROLLERAXISMOTION:
        // A motion event carries a single axis, so both are read back from the pad to feed a whole
        // stick vector.
        if (_controller && e.caxis.which == _instance &&
            (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY))
            Input::FeedGamepadStick({AxisValue(SDL_GameControllerGetAxis(_controller, SDL_CONTROLLER_AXIS_LEFTX)),
                                     AxisValue(SDL_GameControllerGetAxis(_controller, SDL_CONTROLLER_AXIS_LEFTY))});
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        GamepadButton button;
        if (_controller && e.cbutton.which == _instance && MapButton(e.cbutton.button, button))
            Input::FeedGamepadButton(button, e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    default:
        return false;
    }
}

} // namespace engine
