/*
 * Ties an SDL window and its GL context to the engine's frame. Create opens everything or yields
 * null; Attach then installs two hooks, one that pumps SDL events into Input during the Input
 * phase and one that presents at the end of the frame. Each event is offered to the gamepad first
 * and then sorted by type to the window, key and pointer handlers. RefreshSize keeps the cached
 * sizes that pointer mapping and the resized listeners depend on.
 */
#include "engine/platform/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <ctime>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlGamepad.h"
#include "engine/render/GraphicsContext.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

constexpr float kDisplayHeightShare = 0.85f; // a phone-shaped window that still leaves room for the taskbar
// Screen units, in the same 9:16 shape as the default window: a height of 320 gives a width of
// 180, so the computed default never falls below either limit.
constexpr int kMinWidth = 180, kMinHeight = 320;

bool MapKey(SDL_Scancode code, Key& out)
{
    // Scancodes, not key symbols: WASD stays where it is on AZERTY and other layouts.
    switch (code) {
    case SDL_SCANCODE_SPACE:
        out = Key::Space;
        return true;
    case SDL_SCANCODE_ESCAPE:
        out = Key::Escape;
        return true;
    case SDL_SCANCODE_F11:
        out = Key::F11;
        return true;
    case SDL_SCANCODE_F12:
        out = Key::F12;
        return true;
    case SDL_SCANCODE_F3:
        out = Key::F3;
        return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        out = Key::Enter;
        return true;
    case SDL_SCANCODE_W:
        out = Key::W;
        return true;
    case SDL_SCANCODE_A:
        out = Key::A;
        return true;
    case SDL_SCANCODE_S:
        out = Key::S;
        return true;
    case SDL_SCANCODE_D:
        out = Key::D;
        return true;
    case SDL_SCANCODE_UP:
        out = Key::Up;
        return true;
    case SDL_SCANCODE_DOWN:
        out = Key::Down;
        return true;
    case SDL_SCANCODE_LEFT:
        out = Key::Left;
        return true;
    case SDL_SCANCODE_RIGHT:
        out = Key::Right;
        return true;
    case SDL_SCANCODE_BACKSPACE:
        out = Key::Backspace;
        return true;
    default:
        return false;
    }
}

} // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowSettings& settings)
{
    // The constructor is private, which rules out make_unique. If Open fails half way, destroying
    // the object undoes whatever it had reached.
    std::unique_ptr<SdlWindow> window(new SdlWindow(settings));
    if (!window->Open())
        return nullptr;
    return window;
}

SdlWindow::SdlWindow(const WindowSettings& settings) : _settings(settings) {}

SdlWindow::~SdlWindow()
{
    // Teardown mirrors Open. The hooks capture this, so they go first; the pad and the context
    // still need SDL, so the window and the video subsystem go last.
    Detach();
    _gamepad.reset();
    _graphics.reset(); // the GL context goes before its window
    if (_window)
        SDL_DestroyWindow(_window);
    if (_ownsVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Open()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("[Window] Cannot start SDL video: ") + SDL_GetError());
        return false;
    }
    // Set as soon as the init succeeds, so that a failure further down still gets the subsystem
    // shut down by the destructor.
    _ownsVideo = true;
    // SDL applies GL attributes when it creates a window, so they have to be set before
    // SDL_CreateWindow.
    GraphicsContext::PrepareWindowAttributes();

    int width = _settings.width, height = _settings.height;
    // One missing dimension discards both. On a display 1080 high the height becomes 1080 * 0.85 =
    // 918 and the width 918 * 9 / 16 = 516; a smaller usable area lowers the height first. If the
    // display cannot be queried, the starting height is 1280.
    if (width <= 0 || height <= 0) {
        int displayHeight = 1280;
        SDL_Rect bounds, usable;
        if (SDL_GetDisplayBounds(0, &bounds) == 0)
            displayHeight = static_cast<int>(bounds.h * kDisplayHeightShare);
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h < displayHeight)
            displayHeight = usable.h;
        height = std::max(displayHeight, kMinHeight);
        width = height * 9 / 16;
    }
    // With high DPI allowed the drawable can have more pixels than the window has screen units,
    // which is why the two sizes are tracked separately.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (_settings.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    _window =
        SDL_CreateWindow(_settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!_window) {
        Log::Error(std::string("[Window] Cannot open a window: ") + SDL_GetError());
        return false;
    }
    _fullscreen = _settings.fullscreen;
    SDL_SetWindowMinimumSize(_window, kMinWidth, kMinHeight);
    _graphics = GraphicsContext::CreateForWindow(_window);
    if (!_graphics)
        return false; // the context logged why
    _graphics->SetVSync(_settings.vsync);
    _gamepad = std::make_unique<SdlGamepad>();
    RefreshSize();
    return true;
}

void SdlWindow::Attach(Engine& engine)
{
    // Attaching again without this would overwrite the old hook ids, and those hooks could no
    // longer be removed.
    Detach();
    _engine = &engine;
    RefreshSize();
    // SDL starts with text input on; only an editing text field wants it (and its IME window).
    SDL_StopTextInput();
    Input::SetTextInputHandler([](bool active) {
        if (active)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    });
    _inputHook = engine.AddHook(FramePhase::Input, [this] {
        Input::BeginFrame();
        PumpEvents();
        Input::EndFrame();
    });
    // Presenting last means every Render hook has drawn; nothing is swapped while minimised.
    _presentHook = engine.AddHook(FramePhase::EndOfFrame, [this] {
        if (!_minimized && _graphics)
            _graphics->Present();
    });
}

void SdlWindow::Detach()
{
    // The engine pointer is followed only while it is still the current engine; otherwise it is
    // merely compared and forgotten.
    if (_engine && Engine::Current() == _engine) {
        _engine->RemoveHook(_inputHook);
        _engine->RemoveHook(_presentHook);
        Input::SetTextInputHandler(nullptr);
    }
    _engine = nullptr;
}

void SdlWindow::PumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
}

void SdlWindow::HandleEvent(const SDL_Event& e)
{
    // The pad claims the controller events it knows, so those never reach the switch below.
    if (_gamepad && _gamepad->Handle(e))
        return;
    switch (e.type) {
    case SDL_QUIT:
        // PumpEvents is public and may run while detached, so each use of the engine is guarded.
        if (_engine)
            _engine->Quit();
        break;
    case SDL_APP_DIDENTERBACKGROUND:
        if (_engine)
            _engine->SetPaused(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        if (_engine)
            _engine->SetPaused(false);
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(e);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(e);
        break;
    case SDL_TEXTINPUT:
        // SDL sends UTF-8 text here, only while text input is on, which the handler set in Attach
        // controls.
        Input::FeedText(e.text.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        HandlePointer(e);
        break;
    default:
        break;
    }
}

void SdlWindow::HandleWindowEvent(const SDL_Event& e)
{
    if (e.window.windowID != SDL_GetWindowID(_window))
        return; // an offscreen helper window of the renderer
    switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (_engine)
            _engine->SetFocus(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (_engine)
            _engine->SetFocus(false);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // Stops both ShouldRender and the present hook until one of the events below shows the
        // window again.
        _minimized = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        _minimized = false;
        RefreshSize();
        break;
    // SDL sends this for resizes by the user and by API calls alike, whereas
    // SDL_WINDOWEVENT_RESIZED covers only the former.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        RefreshSize();
        break;
    default:
        break;
    }
}

void SdlWindow::HandleKey(const SDL_Event& e)
{
    Key key;
    if (!MapKey(e.key.keysym.scancode, key))
        return;
    const bool down = e.type == SDL_KEYDOWN;
    // Auto-repeats reach Input as further key downs; only the shortcuts below skip them, so
    // holding F11 toggles once.
    Input::FeedKey(key, down);
    if (!down || e.key.repeat)
        return;
    if (key == Key::F11)
        SetFullscreen(!_fullscreen);
    else if (key == Key::F12)
        TakeScreenshot();
}

void SdlWindow::HandlePointer(const SDL_Event& e)
{
    // Touches arrive here too, as SDL turns the first finger into mouse events.
    auto toPixels = [this](int x, int y) {
        // SDL reports screen units while Input works in pixels. A 540-wide window with a 1080-wide
        // drawable gives sx = 2, so x = 100 becomes 200. A size of zero falls back to a factor of
        // 1 instead of dividing by it. The y axis keeps SDL's direction, counting down from the
        // top.
        float sx = _windowWidth > 0 ? static_cast<float>(_drawableWidth) / _windowWidth : 1.0f;
        float sy = _windowHeight > 0 ? static_cast<float>(_drawableHeight) / _windowHeight : 1.0f;
        return Vec2{x * sx, y * sy};
    };
    if (e.type == SDL_MOUSEMOTION) {
        Input::FeedPointer(PointerPhase::Move, toPixels(e.motion.x, e.motion.y));
        return;
    }
    // Only button events fill e.button, so motion has to be dealt with before this test.
    if (e.button.button != SDL_BUTTON_LEFT)
        return;
    Input::FeedPointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                       toPixels(e.button.x, e.button.y));
}

void SdlWindow::SetFullscreen(bool fullscreen)
{
    if (SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("[Window] Cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    // Updated only once SDL has accepted the switch, so after a refusal the flag still matches the
    // window and the next F11 tries again.
    _fullscreen = fullscreen;
    RefreshSize();
}

void SdlWindow::RefreshSize()
{
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
    SDL_GL_GetDrawableSize(_window, &dw, &dh);
    // Stored before the early return because the screen units can change while the pixel count
    // stays the same, and pointer mapping needs them current.
    _windowWidth = ww;
    _windowHeight = wh;
    if (dw == _drawableWidth && dh == _drawableHeight)
        return;
    // The cached size changes before resized fires, so a listener that calls Width or Height sees
    // the new values.
    _drawableWidth = dw;
    _drawableHeight = dh;
    Input::SetScreenSize(static_cast<float>(dw), static_cast<float>(dh));
    resized.Invoke(dw, dh);
}

void SdlWindow::TakeScreenshot()
{
    // A callback set here replaces the built-in capture entirely, including the folder and file
    // name.
    if (onScreenshotRequested) {
        onScreenshotRequested();
        return;
    }
    if (!_graphics)
        return;
    std::filesystem::path folder =
        _settings.screenshotFolder.empty() ? Paths::DataDir() / "screenshots" : _settings.screenshotFolder;
    std::error_code ec;
    // This overload reports through ec instead of throwing, and a folder that already exists is no
    // error.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Warning("[Window] Cannot create the screenshot folder " + folder.string() + ": " + ec.message());
        return;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    // Fields run from year down to second, so names sort by time. The result takes 26 characters
    // plus the terminator, which fits the buffer.
    std::strftime(name, sizeof name, "throng-%Y%m%d-%H%M%S.png", &local);
    _graphics->RequestScreenshot((folder / name).string());
}

} // namespace engine
