/*
 * Turns a text script into a frame-ordered list of simple steps and plays them into a running
 * engine as SDL input, screenshot requests and a quit. Parse breaks key, click, pad and drag into
 * separate press, move and release steps, so Run only has to know the simple ones, and
 * AddScreenshot slots further steps into the same sorted list. Attach comes after both, because it
 * scans the list for gamepad steps; its hook then walks a cursor along the list, frame by frame.
 * ScreenshotFaults is for after the run, while the window still exists, and reads from the cursor
 * which shots were never reached.
 */
#include "WindowScript.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "PointerEvent.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/GraphicsContext.h"
#include "engine/scene/Engine.h"

namespace app {
namespace {

constexpr int kDragMoveFrames = 6; // a drag reaches its end point over this many frames, like a finger

// Leaves out untouched when the name is not in the table, so callers may use it only after a true
// result. Names match exactly, in lower case.
bool ScancodeFor(const std::string& name, SDL_Scancode& out)
{
    static const std::pair<const char*, SDL_Scancode> kKeys[] = {
        {"space", SDL_SCANCODE_SPACE}, {"enter", SDL_SCANCODE_RETURN}, {"escape", SDL_SCANCODE_ESCAPE},
        {"w", SDL_SCANCODE_W},         {"a", SDL_SCANCODE_A},          {"s", SDL_SCANCODE_S},
        {"d", SDL_SCANCODE_D},         {"up", SDL_SCANCODE_UP},        {"down", SDL_SCANCODE_DOWN},
        {"left", SDL_SCANCODE_LEFT},   {"right", SDL_SCANCODE_RIGHT},  {"f11", SDL_SCANCODE_F11},
        {"f12", SDL_SCANCODE_F12},     {"f3", SDL_SCANCODE_F3},
    };
    for (const auto& [key, code] : kKeys)
        if (name == key) {
            out = code;
            return true;
        }
    return false;
}

bool PadButtonFor(const std::string& name, SDL_GameControllerButton& out)
{
    static const std::pair<const char*, SDL_GameControllerButton> kButtons[] = {
        {"a", SDL_CONTROLLER_BUTTON_A},
        {"b", SDL_CONTROLLER_BUTTON_B},
        {"x", SDL_CONTROLLER_BUTTON_X},
        {"y", SDL_CONTROLLER_BUTTON_Y},
        {"back", SDL_CONTROLLER_BUTTON_BACK},
        {"start", SDL_CONTROLLER_BUTTON_START},
        {"lb", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
        {"rb", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    };
    for (const auto& [button, code] : kButtons)
        if (name == button) {
            out = code;
            return true;
        }
    return false;
}

// Splits at commas without judging the parts: one that is not a number reads as 0, and empty text
// gives an empty list. Callers check the count.
std::vector<float> Numbers(const std::string& text)
{
    std::vector<float> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        out.push_back(std::strtof(part.c_str(), nullptr));
    return out;
}

} // namespace

bool WindowScript::Parse(const std::string& text, std::string& error)
{
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ';')) {
        // Lets a script end in ';' or hold two in a row.
        if (item.empty())
            continue;
        size_t colon = item.find(':');
        if (colon == std::string::npos) {
            error = "step without a frame: " + item;
            return false;
        }
        Step step;
        // Text that does not start with a number reads as frame 0, so the step runs on the first
        // frame.
        step.frame = std::strtol(item.substr(0, colon).c_str(), nullptr, 10);
        std::string rest = item.substr(colon + 1);
        size_t second = rest.find(':');
        step.action = rest.substr(0, second);
        // Only the first two colons separate fields, so a shot path may contain more of them; a
        // ';' would still end the step.
        std::string argument = second == std::string::npos ? "" : rest.substr(second + 1);
        // A reference, so it changes as soon as step.action is rewritten below; every test on it
        // has to come before that.
        const std::string& a = step.action;
        if (a == "key" || a == "keydown" || a == "keyup") {
            SDL_Scancode code;
            if (!ScancodeFor(argument, code)) {
                error = "unknown key: " + argument;
                return false;
            }
            step.word = argument;
            if (a == "key") {
                step.action = "keydown";
                _steps.push_back(step);
                step.action = "keyup";
                // The release follows two frames later: 60:key:space goes down at frame 60 and up
                // at 62, so the press is seen as held in between. The release itself is added by
                // the shared push_back at the end of the loop.
                step.frame += 2;
            }
        } else if (a == "click" || a == "down" || a == "move" || a == "up") {
            step.numbers = Numbers(argument);
            // Run reads numbers[0] and numbers[1] without checking, so this count is what keeps
            // those reads in range.
            if (step.numbers.size() != 2) {
                error = a + " needs X,Y: " + item;
                return false;
            }
            if (a == "click") {
                step.action = "down";
                _steps.push_back(step);
                step.action = "up";
                step.frame += 2;
            }
        } else if (a == "drag") {
            std::vector<float> n = Numbers(argument);
            if (n.size() != 5 || n[4] < 1) {
                error = "drag needs X0,Y0,X1,Y1,FRAMES: " + item;
                return false;
            }
            const long start = step.frame, hold = static_cast<long>(n[4]);
            _steps.push_back({start, "down", {n[0], n[1]}, {}});
            // With 90:drag:0.5,0.7,0.6,0.6,120 the press is at frame 90, the moves at 91 to 96 and
            // the release at 210; the move at 93 has t = 0.5 and lands on 0.55,0.65. A hold of 6
            // frames or fewer stops the moves early, before t reaches 1, and the release makes the
            // last jump to the end point.
            for (int i = 1; i <= kDragMoveFrames && i < hold; ++i) {
                float t = static_cast<float>(i) / kDragMoveFrames;
                _steps.push_back({start + i, "move", {n[0] + (n[2] - n[0]) * t, n[1] + (n[3] - n[1]) * t}, {}});
            }
            step = {start + hold, "up", {n[2], n[3]}, {}};
        } else if (a == "pad") {
            SDL_GameControllerButton button;
            if (!PadButtonFor(argument, button)) {
                error = "unknown gamepad button: " + argument;
                return false;
            }
            step.word = argument;
            step.action = "paddown";
            _steps.push_back(step);
            step.action = "padup";
            step.frame += 2;
        } else if (a == "stick") {
            step.numbers = Numbers(argument);
            if (step.numbers.size() != 2) {
                error = "stick needs X,Y: " + item;
                return false;
            }
        } else if (a == "shot") {
            if (argument.empty()) {
                error = "shot needs a path";
                return false;
            }
            step.word = argument;
        } else if (a != "quit") {
            error = "unknown action: " + a;
            return false;
        }
        _steps.push_back(step);
    }
    // Releases are added ahead of later items that may be due sooner: 10:key:a;11:quit is stored
    // as 10, 12, 11. The sort must be stable so that steps on one frame keep the order they were
    // written in.
    std::stable_sort(_steps.begin(), _steps.end(), [](const Step& x, const Step& y) { return x.frame < y.frame; });
    return true;
}

void WindowScript::AddScreenshot(long frame, std::string path)
{
    Step step{frame, "shot", {}, std::move(path)};
    // Needs the list already sorted, and places the shot after the steps of the same frame, so
    // their input is pushed before the picture is requested.
    auto at = std::upper_bound(_steps.begin(), _steps.end(), step,
                               [](const Step& x, const Step& y) { return x.frame < y.frame; });
    _steps.insert(at, std::move(step));
}

WindowScript::~WindowScript()
{
    // The joystick is closed before its virtual device is detached. The index is tested on its own
    // because attaching can succeed where opening fails.
    if (_pad)
        SDL_JoystickClose(_pad);
    if (_padIndex >= 0)
        SDL_JoystickDetachVirtual(_padIndex);
}

// The hook captures this, so the script has to stay alive for as long as the engine runs frames.
void WindowScript::Attach(engine::Engine& engine, engine::SdlWindow& window)
{
    _engine = &engine;
    _window = &window;
    // The pad is plugged in at the start, so that the window has opened it before its first button press.
    for (const Step& step : _steps)
        if (step.action == "paddown" || step.action == "stick") {
            EnsurePad();
            break;
        }
    // Before the window's pump, so that the events pushed here are read in this frame.
    engine.AddHook(
        engine::FramePhase::Input,
        [this] {
            // Several steps may be due on one frame and all run in list order; frames count from 0
            // at the first hooked frame.
            while (_next < _steps.size() && _steps[_next].frame <= _frame)
                Run(_steps[_next++]);
            ++_frame;
        },
        engine::Engine::HookOrder::First);
}

void WindowScript::Run(const Step& step)
{
    const std::string& a = step.action;
    if (a == "keydown" || a == "keyup")
        PushKey(step.word, a == "keydown");
    else if (a == "down")
        PushMouse(SDL_MOUSEBUTTONDOWN, step.numbers[0], step.numbers[1]);
    else if (a == "up")
        PushMouse(SDL_MOUSEBUTTONUP, step.numbers[0], step.numbers[1]);
    else if (a == "move")
        PushMouse(SDL_MOUSEMOTION, step.numbers[0], step.numbers[1]);
    else if (a == "paddown" || a == "padup") {
        SDL_GameControllerButton button;
        if (EnsurePad() && PadButtonFor(step.word, button))
            SDL_JoystickSetVirtualButton(_pad, button, a == "paddown" ? 1 : 0);
    } else if (a == "stick") {
        if (EnsurePad()) {
            // Clamping first keeps the product within Sint16: 1 gives 32767, 0.5 gives 16383, and
            // 2 is treated as 1.
            auto axis = [](float v) { return static_cast<Sint16>(std::clamp(v, -1.0f, 1.0f) * 32767.0f); };
            SDL_JoystickSetVirtualAxis(_pad, SDL_CONTROLLER_AXIS_LEFTX, axis(step.numbers[0]));
            SDL_JoystickSetVirtualAxis(_pad, SDL_CONTROLLER_AXIS_LEFTY, axis(step.numbers[1]));
        }
    } else if (a == "shot") {
        if (engine::GraphicsContext* graphics = _window->Graphics())
            graphics->RequestScreenshot(step.word);
        else
            _shotFaults.push_back(step.word + " was not written: the window draws no picture");
        char when[96];
        std::snprintf(when, sizeof when, " at frame %ld (%.1f s real, %.1f s game)", _frame,
                      _engine->clock().unscaledTime, _engine->clock().time);
        engine::Log::Info("[Script] Screenshot " + step.word + when);
    } else if (a == "quit")
        _engine->Quit();
}

std::vector<std::string> WindowScript::ScreenshotFaults() const
{
    std::vector<std::string> faults = _shotFaults;
    if (_window)
        if (const engine::GraphicsContext* graphics = _window->Graphics())
            for (const std::string& path : graphics->FailedScreenshots())
                faults.push_back(path + " could not be written (the log above says why)");
    // Steps from the cursor on never ran. If Attach was never called the cursor is still 0, so
    // every shot is reported here.
    for (size_t i = _next; i < _steps.size(); ++i)
        if (_steps[i].action == "shot")
            faults.push_back(_steps[i].word + " was not written: the run ended at frame " + std::to_string(_frame) +
                             ", before frame " + std::to_string(_steps[i].frame));
    return faults;
}

void WindowScript::PushKey(const std::string& name, bool down)
{
    SDL_Scancode code;
    if (ScancodeFor(name, code))
        app::PushKeyEvent(_window->NativeWindow(), code, down);
}

void WindowScript::PushMouse(Uint32 type, float fx, float fy)
{
    int w = 0, h = 0;
    SDL_GetWindowSize(_window->NativeWindow(), &w, &h);
    // Fractions are scaled by the window's size at the moment of the push, so a resize during the
    // run is followed: 0.5,0.25 in a 1280 by 720 window is 640,180.
    const int x = static_cast<int>(fx * w), y = static_cast<int>(fy * h);
    // Sent as the mouse (0) with the left button held, so a move step always acts as a drag;
    // presses and releases ignore that flag.
    app::PushPointerEvent(_window->NativeWindow(), type, x, y, 0, true);
}

bool WindowScript::EnsurePad()
{
    if (_pad)
        return true;
    // The device gets as many axes and buttons as SDL's controller enums have, which lets Run pass
    // enum values directly as indices.
    _padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    if (_padIndex < 0) {
        engine::Log::Warning(std::string("[Script] No virtual gamepad: ") + SDL_GetError());
        return false;
    }
    _pad = SDL_JoystickOpen(_padIndex);
    if (!_pad)
        engine::Log::Warning(std::string("[Script] Cannot open the virtual gamepad: ") + SDL_GetError());
    return _pad != nullptr;
}

} // namespace app
