#pragma once
// The process's platform services, installed as one set and removed in reverse. A host is made from a preset:
//
//   Window    an SDL window with GL, the GL UI renderer, SDL_mixer audio (null audio when no device opens),
//             curl for HTTP, real time.
//   Headless  the null window, renderer, UI renderer and audio, no network, the fixed time step: every code path
//             but the GL calls and the sound device runs, deterministically for a seed.
//
// Besides those, a host owns the process-wide state a run starts from: the data folder, the input state, the
// preference store's cache and the engine with its seeded random stream. Creating a host resets all of it, so
// one run (a match of the runner, a test) never sees what an earlier one left behind. One host at a time, on the
// main thread.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/core/WallClock.h"
#include "engine/input/InputState.h"
#include "engine/platform/SdlWindow.h"

namespace engine {

class Engine;
class GraphicsContext;
class IAudio;
class IHttpClient;
class IWindow;
class RenderSystem;
class UISystem;

enum class HostPreset { Window, Headless };

struct HostSettings {
    HostPreset preset = HostPreset::Headless;
    uint64_t seed = 1;             // the gameplay random stream
    double fixedStep = 1.0 / 30;   // seconds per frame in headless runs; window runs go by the clock
    int workerThreads = 0;         // job system workers; 0 = one per core but the main thread's
    std::filesystem::path dataDir; // empty: the user's data folder
    WindowSettings window;         // the window preset's window; headless runs take its size for the UI
    /// Headless only: draw with GL into an offscreen surface of the window size, for screenshot tests.
    bool offscreenGraphics = false;
    /// Headless only: false leaves the render phase out (the 3D draw list and the UI's meshes), for a simulation
    /// nobody watches. The UI still lays out for hit tests when a pointer lands. Ignored with offscreenGraphics.
    bool draw = true;
    /// Headless only: real SDL_mixer audio on the device SDL_AUDIODRIVER names, for tests that listen (SDL's
    /// "disk" driver writes the mix to SDL_DISKAUDIOFILE).
    bool headlessAudio = false;
    /// The calendar the run sees (WallClock); empty: the system clock. A scripted run moves it forward.
    WallClock::Source wallClock;
};

class Host {
public:
    /// Installs every service of the preset. Null, with a log line, when the window preset cannot open a window.
    static std::unique_ptr<Host> Create(const HostSettings& settings);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    const HostSettings& Settings() const { return _settings; }
    Engine& GetEngine() { return *_engine; }
    IWindow& Window() { return *_window; }
    /// The GL context frames are drawn with; null when nothing is drawn.
    GraphicsContext* Graphics() { return _graphics; }
    RenderSystem& Render() { return *_render; }
    UISystem& UI() { return *_ui; }
    IAudio& Audio() { return *_audio; }
    IHttpClient& Http() { return *_http; }
    /// The run's input, installed behind engine::Input while the host lives.
    InputState& GetInput() { return _input; }

private:
    explicit Host(const HostSettings& settings);
    bool Install();

    // In install order; the destructor removes them in reverse.
    HostSettings _settings;
    InputState _input;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<IWindow> _window;
    std::unique_ptr<GraphicsContext> _offscreen;
    GraphicsContext* _graphics = nullptr;
    std::unique_ptr<RenderSystem> _render;
    std::unique_ptr<UISystem> _ui;
    uint64_t _resizeSubscription = 0;
    std::unique_ptr<IAudio> _audio;
    std::unique_ptr<IHttpClient> _http;
};

} // namespace engine
