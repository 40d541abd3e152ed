#pragma once
// An OpenGL 3.3 core context, either on an SDL window or offscreen (tests, screenshots, headless previews).
// Offscreen contexts draw into a framebuffer object of a fixed size; window contexts draw into the window's
// back buffer. One context is current at a time, on the main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window; // opaque here: callers that have a window already include SDL themselves

namespace engine {

class GraphicsContext {
public:
    /// Sets SDL's GL attributes (3.3 core, depth 24, double buffer). Call after SDL_Init(SDL_INIT_VIDEO) and
    /// before SDL_CreateWindow, so that the window gets a pixel format with a depth buffer.
    static void PrepareWindowAttributes();
    /// Creates a context for a window made with SDL_WINDOW_OPENGL. Returns null (and logs why) on failure.
    static std::unique_ptr<GraphicsContext> CreateForWindow(SDL_Window* window);
    /// Creates a context with no visible window: SDL's offscreen video driver first, EGL surfaceless second.
    /// The frame target is a width x height RGBA8 + depth framebuffer. Returns null (and logs why) on failure.
    static std::unique_ptr<GraphicsContext> CreateOffscreen(int width, int height);

    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    /// The context made current last, or null.
    static GraphicsContext* Current();
    void MakeCurrent();

    bool offscreen() const { return _offscreen; }
    /// Size of the frame target in pixels (the window's drawable size, or the offscreen framebuffer's).
    int width() const;
    int height() const;
    /// Offscreen only: reallocates the framebuffer. Window contexts follow the window and ignore this.
    void Resize(int width, int height);
    /// GL name of the framebuffer that frames draw into (0 for a window).
    unsigned frameBuffer() const { return _fbo; }
    /// Binds the frame target and sets the viewport to cover it.
    void BindFrameTarget();

    /// Ends a frame: saves a requested screenshot from the finished picture, then swaps (window) or flushes.
    void Present();
    /// Saves the next presented frame as a PNG. The window's F12 handler calls this.
    void RequestScreenshot(std::string path) { _screenshotPath = std::move(path); }
    /// The paths of requested screenshots that could not be written (each also logged), oldest first.
    const std::vector<std::string>& FailedScreenshots() const { return _failedScreenshots; }

    /// The current frame target as RGBA8, top row first, width() * height() * 4 bytes.
    std::vector<uint8_t> ReadPixels() const;
    /// One pixel of the frame target, (0, 0) at the top left; RGBA packed as bytes.
    struct Pixel {
        uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    Pixel ReadPixel(int x, int y) const;
    /// Writes the current frame target to path; logs and returns false when it cannot be written.
    bool SavePng(const std::string& path) const;

    void SetVSync(bool on);
    /// "renderer / version" strings of the driver, for logs.
    std::string DriverDescription() const;

private:
    GraphicsContext() = default;
    bool InitCommon();
    bool CreateFrameBuffer(int width, int height);
    void DestroyFrameBuffer();

    struct Native;
    std::unique_ptr<Native> _native;
    bool _offscreen = false;
    unsigned _fbo = 0, _color = 0, _depth = 0;
    int _fboWidth = 0, _fboHeight = 0;
    std::string _screenshotPath;
    std::vector<std::string> _failedScreenshots;
};

/// Writes RGBA8 rows (top row first) to a PNG file; logs and returns false on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

} // namespace engine
