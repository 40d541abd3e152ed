/*
 * Creates an OpenGL 3.3 core context, either on a caller's window or with nothing on screen, and
 * reads finished frames back as pixels or PNG files. Both factories fill a Native with
 * window-system handles and then run InitCommon; the offscreen one goes on to build a framebuffer
 * object. From there the two kinds share their drawing and reading code, because _fbo stays 0 for
 * a window and 0 is GL's name for the window's own framebuffer. A factory that fails drops the
 * half-built object, so the destructor has to cope with any subset of handles being set.
 */
#include "engine/render/GraphicsContext.h"

// epoxy must come before any SDL header so that no other GL prototypes are seen.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <SDL2/SDL.h>

#include <stb/stb_image_write.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {
namespace {
// Set by MakeCurrent and cleared by the destructor; it does not own the context.
GraphicsContext* g_current = nullptr;

// GL drivers are loaded with dlopen and unloaded when the last context goes. Unloading them mid-run costs
// a reload per test and leaves the driver's one-off allocations with no module to name them by, so the
// leak checker cannot tell them from ours. Once loaded, they stay for the life of the process.
void PinDriverLibraries()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            const char* name = info->dlpi_name;
            // The main program is listed with an empty name, hence the check. The match is on any
            // part of the path, so "libGL" also catches libGLX. RTLD_NOLOAD keeps dlopen from
            // loading anything new: it only adds RTLD_NODELETE to a library that is already in the
            // process.
            if (name && *name &&
                (std::strstr(name, "mesa") || std::strstr(name, "gallium") || std::strstr(name, "_dri") ||
                 std::strstr(name, "libEGL") || std::strstr(name, "libGL") || std::strstr(name, "LLVM") ||
                 std::strstr(name, "glapi")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// SDL reads these when a window is created (the pixel format) and again when a context is created
// (version and profile), so they must be set before both.
void SetContextAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}
} // namespace

// At most one of sdlContext and eglContext is set, since EGL is tried only when SDL gave no
// context. MakeCurrent and the destructor rely on this to choose the right API.
struct GraphicsContext::Native {
    SDL_Window* window = nullptr;
    SDL_GLContext sdlContext = nullptr;
    // False for a window passed to CreateForWindow, which stays the caller's to destroy.
    bool ownsWindow = false;
    bool ownsVideo = false; // we initialised SDL's video subsystem and must quit it
    EGLDisplay eglDisplay = EGL_NO_DISPLAY;
    EGLContext eglContext = EGL_NO_CONTEXT;
};

void GraphicsContext::PrepareWindowAttributes() { SetContextAttributes(); }

std::unique_ptr<GraphicsContext> GraphicsContext::CreateForWindow(SDL_Window* window)
{
    if (!window) {
        Log::Error("[GraphicsContext] CreateForWindow was given no window");
        return nullptr;
    }
    SetContextAttributes();
    std::unique_ptr<GraphicsContext> ctx(new GraphicsContext());
    ctx->_native = std::make_unique<Native>();
    ctx->_native->window = window;
    ctx->_native->sdlContext = SDL_GL_CreateContext(window);
    if (!ctx->_native->sdlContext) {
        Log::Error(std::string("[GraphicsContext] could not create an OpenGL 3.3 core context: ") + SDL_GetError());
        return nullptr;
    }
    if (!ctx->InitCommon())
        return nullptr;
    return ctx;
}

std::unique_ptr<GraphicsContext> GraphicsContext::CreateOffscreen(int width, int height)
{
    if (width <= 0 || height <= 0) {
        Log::Error("[GraphicsContext] offscreen size must be positive, got " + std::to_string(width) + "x" +
                   std::to_string(height));
        return nullptr;
    }
    std::unique_ptr<GraphicsContext> ctx(new GraphicsContext());
    ctx->_native = std::make_unique<Native>();
    // Must be set before InitCommon, which reads it to leave the swap interval alone, and before
    // width() and height() are used.
    ctx->_offscreen = true;
    Native& n = *ctx->_native;

    // First choice: a hidden SDL window. Without a video driver chosen, pick the offscreen one so that a
    // test run never opens a window or needs a display.
    bool sdlReady = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    // If video is already running, its driver is used as it is and ownsVideo stays false, so the
    // destructor does not shut it down under its other users.
    if (!sdlReady) {
        if (!std::getenv("SDL_VIDEODRIVER"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        sdlReady = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        n.ownsVideo = sdlReady;
    }
    if (sdlReady) {
        SetContextAttributes();
        // The size is of no account: the window exists only because SDL needs one to create a
        // context, and frames go to the framebuffer object.
        n.window = SDL_CreateWindow("offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (n.window) {
            n.ownsWindow = true;
            n.sdlContext = SDL_GL_CreateContext(n.window);
        }
        // Reached when either the window or its context failed. The window handle is cleared so
        // that the destructor does not destroy it a second time, while ownsVideo is kept because
        // the subsystem still has to be quit.
        if (!n.sdlContext) {
            Log::Warning(std::string("[GraphicsContext] SDL offscreen context failed (") + SDL_GetError() +
                         "), trying EGL surfaceless");
            if (n.window)
                SDL_DestroyWindow(n.window);
            n.window = nullptr;
            n.ownsWindow = false;
        }
    }

    if (!n.sdlContext) {
        n.eglDisplay = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (n.eglDisplay == EGL_NO_DISPLAY || !eglInitialize(n.eglDisplay, &major, &minor)) {
            Log::Error("[GraphicsContext] no OpenGL available: neither SDL nor EGL surfaceless gave a display");
            return nullptr;
        }
        // EGL's default API is OpenGL ES; without this call eglCreateContext would not make a
        // desktop GL context.
        eglBindAPI(EGL_OPENGL_API);
        const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglChooseConfig(n.eglDisplay, configAttribs, &config, 1, &count);
        const EGLint contextAttribs[] = {
            EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        n.eglContext =
            eglCreateContext(n.eglDisplay, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
        if (n.eglContext == EGL_NO_CONTEXT ||
            !eglMakeCurrent(n.eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, n.eglContext)) {
            Log::Error("[GraphicsContext] no OpenGL available: EGL surfaceless context creation failed");
            return nullptr;
        }
    }

    // The order matters: InitCommon makes the context current, which the GL calls in
    // CreateFrameBuffer need.
    if (!ctx->InitCommon() || !ctx->CreateFrameBuffer(width, height))
        return nullptr;
    return ctx;
}

bool GraphicsContext::InitCommon()
{
    MakeCurrent();
    // Done once a context is current, because only loaded libraries can be pinned.
    PinDriverLibraries();
    // epoxy gives the version as 10 * major + minor: 3.1 comes back as 31, fails the test and is
    // logged as "3.1".
    if (epoxy_gl_version() < 33) {
        Log::Error("[GraphicsContext] OpenGL 3.3 is required, the driver offers " +
                   std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10));
        return false;
    }
    if (_native->sdlContext && !_offscreen)
        SDL_GL_SetSwapInterval(1);
    return true;
}

// Serves both first creation and Resize, so it drops the old buffers first. The context must be
// current.
bool GraphicsContext::CreateFrameBuffer(int width, int height)
{
    DestroyFrameBuffer();
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glGenRenderbuffers(1, &_color);
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    // Depth and stencil share one packed buffer, so it is attached once, at the combined
    // attachment point.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("[GraphicsContext] offscreen framebuffer is incomplete");
        DestroyFrameBuffer();
        return false;
    }
    // Stored before BindFrameTarget, which sets the viewport from width() and height(), and those
    // return these fields.
    _fboWidth = width;
    _fboHeight = height;
    BindFrameTarget();
    return true;
}

void GraphicsContext::DestroyFrameBuffer()
{
    if (_fbo)
        glDeleteFramebuffers(1, &_fbo);
    if (_color)
        glDeleteRenderbuffers(1, &_color);
    if (_depth)
        glDeleteRenderbuffers(1, &_depth);
    // Zeroed names make a second call do nothing.
    _fbo = _color = _depth = 0;
}

GraphicsContext::~GraphicsContext()
{
    if (!_native)
        return;
    Native& n = *_native;
    if (n.sdlContext || n.eglContext != EGL_NO_CONTEXT) {
        // GL names belong to their context, so it must be current for the deletes to hit its own
        // buffers. This also replaces whichever context was current: one that lives on needs
        // MakeCurrent before it draws again.
        MakeCurrent();
        DestroyFrameBuffer();
    }
    if (n.sdlContext)
        SDL_GL_DeleteContext(n.sdlContext);
    if (n.ownsWindow && n.window)
        SDL_DestroyWindow(n.window);
    if (n.eglContext != EGL_NO_CONTEXT) {
        // EGL puts off destroying a context while it is current, so it is released first.
        eglMakeCurrent(n.eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(n.eglDisplay, n.eglContext);
    }
    if (n.eglDisplay != EGL_NO_DISPLAY)
        eglTerminate(n.eglDisplay);
    if (n.ownsVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (g_current == this)
        g_current = nullptr;
}

GraphicsContext* GraphicsContext::Current() { return g_current; }

void GraphicsContext::MakeCurrent()
{
    if (_native->sdlContext)
        SDL_GL_MakeCurrent(_native->window, _native->sdlContext);
    else if (_native->eglContext != EGL_NO_CONTEXT)
        eglMakeCurrent(_native->eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, _native->eglContext);
    g_current = this;
}

int GraphicsContext::width() const
{
    if (_offscreen)
        return _fboWidth;
    int w = 0, h = 0;
    // Asked afresh on each call, so a resized window needs no notice. The drawable size is in
    // pixels and can exceed the window's size on high-density displays.
    SDL_GL_GetDrawableSize(_native->window, &w, &h);
    return w;
}

int GraphicsContext::height() const
{
    if (_offscreen)
        return _fboHeight;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_native->window, &w, &h);
    return h;
}

void GraphicsContext::Resize(int w, int h)
{
    // An unchanged size returns early, keeping the buffers and the picture in them.
    if (!_offscreen || w <= 0 || h <= 0 || (w == _fboWidth && h == _fboHeight))
        return;
    MakeCurrent();
    CreateFrameBuffer(w, h);
}

void GraphicsContext::BindFrameTarget()
{
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, width(), height());
}

void GraphicsContext::Present()
{
    // Must come before the swap, after which the back buffer's contents are undefined.
    if (!_screenshotPath.empty()) {
        std::string path = std::move(_screenshotPath);
        // A moved-from string has no guaranteed value; clearing it makes sure that one request
        // gives one screenshot.
        _screenshotPath.clear();
        if (SavePng(path))
            Log::Info("[GraphicsContext] screenshot saved to " + path);
        else
            _failedScreenshots.push_back(std::move(path));
    }
    if (!_offscreen && _native->window)
        SDL_GL_SwapWindow(_native->window);
    else
        glFlush();
}

std::vector<uint8_t> GraphicsContext::ReadPixels() const
{
    const int w = width(), h = height();
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (pixels.empty())
        return pixels;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
    // GL_BACK is valid only for the window's framebuffer; a framebuffer object reads from its
    // first colour attachment by default.
    if (!_fbo)
        glReadBuffer(GL_BACK);
    // Rows must be tightly packed to fit the vector. If other code had left the alignment at 8, a
    // 3-pixel row of 12 bytes would be padded to 16 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom; images start at the top.
    const size_t stride = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> row(stride);
    // Swaps rows from the outside in: with h = 5, rows 0 and 4 change places, then 1 and 3, and
    // row 2 stays.
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = pixels.data() + static_cast<size_t>(y) * stride;
        uint8_t* b = pixels.data() + static_cast<size_t>(h - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    return pixels;
}

GraphicsContext::Pixel GraphicsContext::ReadPixel(int x, int y) const
{
    Pixel p;
    const int w = width(), h = height();
    // A position outside the picture gives the default pixel, all zeros.
    if (x < 0 || y < 0 || x >= w || y >= h)
        return p;
    uint8_t rgba[4] = {0, 0, 0, 0};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
    if (!_fbo)
        glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Flips y to GL's bottom-up rows: in a picture 720 high, y = 0 reads GL row 719.
    glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

bool GraphicsContext::SavePng(const std::string& path) const { return WritePng(path, width(), height(), ReadPixels()); }

void GraphicsContext::SetVSync(bool on)
{
    if (_native->sdlContext && !_offscreen)
        SDL_GL_SetSwapInterval(on ? 1 : 0);
}

std::string GraphicsContext::DriverDescription() const
{
    // glGetString returns null on error, such as when no context is current, and a std::string
    // must not be built from null.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    // Widened to size_t before multiplying so that large sizes do not overflow int. A 100 x 50
    // picture needs at least 20000 bytes; extra bytes are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("[GraphicsContext] cannot write " + path + ": no picture to save");
        return false;
    }
    // Encoded in memory and written whole, as every other file is: a full disk leaves no half picture.
    std::vector<uint8_t> png;
    // Captures nothing, so it converts to the plain function pointer stb expects; the vector
    // arrives through the context argument. It appends, so output delivered in several pieces is
    // joined in order.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        Log::Error("[GraphicsContext] cannot write " + path + ": the picture could not be encoded");
        return false;
    }
    if (!WriteFileAtomically(path, png.data(), png.size())) {
        Log::Error("[GraphicsContext] cannot write " + path + ": the file could not be created");
        return false;
    }
    return true;
}

} // namespace engine
