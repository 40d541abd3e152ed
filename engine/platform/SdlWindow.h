#pragma once
// The desktop window on SDL2 with an OpenGL 3.3 context. Shaped like a phone held upright unless told
// otherwise, resizable, high-DPI aware; F11 toggles fullscreen, F12 takes a screenshot.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/IWindow.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class SdlGamepad;

struct WindowSettings {
    std::string title = "Throng";
    int width = 0; // screen units; 0 (with height 0): 9:16 at 85% of the display height
    int height = 0;
    bool fullscreen = false; // desktop fullscreen
    bool vsync = true;
    std::filesystem::path screenshotFolder; // empty: <data folder>/screenshots
};

class SdlWindow final : public IWindow {
public:
    /// Opens the window and its GL context. Returns null (having logged why) when either fails; the caller
    /// then runs headless with a NullWindow.
    static std::unique_ptr<SdlWindow> Create(const WindowSettings& settings = {});
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void Attach(Engine& engine) override;
    void Detach() override;
    int Width() const override { return _drawableWidth; }
    int Height() const override { return _drawableHeight; }
    bool ShouldRender() const override { return !_minimized; }
    bool IsFullscreen() const override { return _fullscreen; }
    void SetFullscreen(bool fullscreen) override;
    GraphicsContext* Graphics() override { return _graphics.get(); }

    SDL_Window* NativeWindow() const { return _window; }
    /// Handles every pending event; the Input hook calls it between Input's BeginFrame and EndFrame.
    void PumpEvents();

private:
    explicit SdlWindow(const WindowSettings& settings);
    bool Open();
    void HandleEvent(const SDL_Event& event);
    void HandleWindowEvent(const SDL_Event& event);
    void HandleKey(const SDL_Event& event);
    void HandlePointer(const SDL_Event& event);
    void RefreshSize();
    void TakeScreenshot();

    WindowSettings _settings;
    SDL_Window* _window = nullptr;
    std::unique_ptr<GraphicsContext> _graphics;
    std::unique_ptr<SdlGamepad> _gamepad;
    Engine* _engine = nullptr;
    uint64_t _inputHook = 0, _presentHook = 0;
    int _windowWidth = 0, _windowHeight = 0;     // screen units, what mouse events report
    int _drawableWidth = 0, _drawableHeight = 0; // pixels
    bool _minimized = false;
    bool _fullscreen = false;
    bool _ownsVideo = false;
};

} // namespace engine
