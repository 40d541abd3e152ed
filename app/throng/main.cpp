// The game: a window where there is a display, otherwise one headless match on autopilot.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "MatchRunner.h"
#include "WindowScript.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/input/Input.h"
#include "engine/debug/DebugOverlay.h"
#include "engine/platform/Display.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/scenes/GameScene.h"
#include "game/arena/Navigation.h"
#include "game/boot/BinaryPrefs.h"
#include "game/host/GameHost.h"
#include "game/scenes/SceneSteps.h"

namespace {

struct Options {
    bool headless = false;
    bool autopilot = false;
    int frames = -1;
    unsigned long long seed = 0;
    std::string dataDir;
    std::string map;
    std::string script;
    std::vector<std::pair<long, std::string>> screenshots;
    double fpsReport = 0; // seconds between frame-rate lines; 0: none
    int width = 0, height = 0;
    int maxFps = 0; // 0: the game's own target; -1: unlimited
    int matches = 0; // > 0: quit when this many matches have ended and the home screen is back
    std::string scenario; // non-empty: open this scenario instead of the game
};

[[noreturn]] void Usage(int code)
{
    std::fprintf(code ? stderr : stdout,
                 "usage: throng [--headless] [--autopilot] [--map NAME] [--seed S] [--frames N] [--data-dir DIR]\n"
                 "              [--size WxH] [--fps-report [SECONDS]] [--max-fps N] [--screenshot-after N PATH]\n"
                 "              [--matches N] [--script STEPS] [--scenario NAME]\n"
                 "  --headless   play one match without a window, on autopilot, and print the result\n"
                 "  --autopilot  in the window, let the game steer your leader\n"
                 "  --size       window size in screen units (default: portrait, 85%% of the display height)\n"
                 "  --fps-report log the frame rate every SECONDS (default 5) and a summary at exit\n"
                 "  --max-fps    hold N frames a second instead of the game's target (0: unlimited)\n"
                 "  --matches    quit once N matches have ended (with --autopilot: unattended runs)\n"
                 "  --screenshot-after  save frame N of the window as a PNG at PATH (repeatable)\n"
                 "  --script     feed the window events at given frames, e.g. \"60:key:space;90:drag:.5,.7,.6,.6,120\"\n"
                 "               (see app/throng/WindowScript.h)\n"
                 "  --scenario   open one of the test scenes in the window instead of the game (list: --scenario list)\n");
    std::exit(code);
}

Options ParseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc)
                Usage(2);
            return argv[++i];
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--autopilot")
            o.autopilot = true;
        else if (a == "--frames")
            o.frames = std::atoi(next().c_str());
        else if (a == "--seed")
            o.seed = std::strtoull(next().c_str(), nullptr, 10);
        else if (a == "--data-dir")
            o.dataDir = next();
        else if (a == "--map")
            o.map = next();
        else if (a == "--script")
            o.script = next();
        else if (a == "--scenario")
            o.scenario = next();
        else if (a == "--screenshot-after") {
            long frame = std::atol(next().c_str());
            o.screenshots.emplace_back(frame, next());
        } else if (a == "--fps-report") {
            o.fpsReport = 5;
            if (i + 1 < argc && argv[i + 1][0] != '-')
                o.fpsReport = std::max(0.5, std::atof(next().c_str()));
        } else if (a == "--matches") {
            o.matches = std::max(1, std::atoi(next().c_str()));
        } else if (a == "--max-fps") {
            o.maxFps = std::atoi(next().c_str());
            if (o.maxFps == 0)
                o.maxFps = -1;
        } else if (a == "--size") {
            std::string size = next();
            if (std::sscanf(size.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0)
                Usage(2);
        } else if (a == "--help" || a == "-h")
            Usage(0);
        else {
            std::fprintf(stderr, "throng: unknown option %s\n", a.c_str());
            Usage(2);
        }
    }
    return o;
}

// Frame-rate lines for the log: frames per second, the frame period's mean and worst, and how much of it the
// game was busy (the rest is the loop's sleep to its target rate), with what the renderer drew.
class FpsReport {
public:
    FpsReport(double interval, engine::RenderSystem& render) : _interval(interval), _render(render) {}

    /// The start hook goes first of the frame's Input hooks; the end hook must be added after the window's own
    /// (the host's), so that it runs after the picture was presented.
    void AddStartHook(engine::Engine& engine)
    {
        engine.AddHook(engine::FramePhase::Input, [this] { OnStart(); }, engine::Engine::HookOrder::First);
    }
    void AddEndHook(engine::Engine& engine)
    {
        engine.AddHook(engine::FramePhase::EndOfFrame, [this] { OnEnd(); });
    }

    void Summary() const
    {
        if (_totalFrames == 0)
            return;
        char line[256];
        std::snprintf(line, sizeof line, "[FPS] whole run: %.1f fps over %.0f s (%ld frames), busy %.1f ms a frame",
                      _totalFrames / _totalSeconds, _totalSeconds, _totalFrames, 1000 * _totalBusy / _totalFrames);
        engine::Log::Info(line);
    }

private:
    using Clock = std::chrono::steady_clock;

    void OnStart()
    {
        const auto now = Clock::now();
        if (_haveLast) {
            const double period = std::chrono::duration<double>(now - _lastStart).count();
            ++_frames;
            _seconds += period;
            _worst = std::max(_worst, period);
            _busy += _lastBusy;
            if (_warmup <= 0) {
                ++_totalFrames;
                _totalSeconds += period;
                _totalBusy += _lastBusy;
            } else {
                _warmup -= period;
            }
            if (_seconds >= _interval)
                Flush();
        }
        _haveLast = true;
        _lastStart = now;
    }

    void OnEnd() { _lastBusy = std::chrono::duration<double>(Clock::now() - _lastStart).count(); }

    void Flush()
    {
        const engine::RenderStats& r = _render.stats();
        char line[320];
        std::snprintf(line, sizeof line,
                      "[FPS] %.1f fps (frame %.1f ms, worst %.1f ms, busy %.1f ms); drawn %d of %d renderers, "
                      "%d shadows, %d particles, %d batches, %d triangles",
                      _frames / _seconds, 1000 * _seconds / _frames, 1000 * _worst, 1000 * _busy / _frames, r.visible,
                      r.renderers, r.shadows, r.particles, r.batches, r.triangles);
        engine::Log::Info(line);
        _frames = 0;
        _seconds = _busy = _worst = 0;
    }

    double _interval;
    engine::RenderSystem& _render;
    Clock::time_point _lastStart{};
    bool _haveLast = false;
    double _lastBusy = 0;
    long _frames = 0;
    double _seconds = 0, _busy = 0, _worst = 0;
    double _warmup = 3; // start-up and the first map build stay out of the summary
    long _totalFrames = 0;
    double _totalSeconds = 0, _totalBusy = 0;
};

int PlayHeadless(const Options& options)
{
    sim::SimOptions sim;
    sim.matches = 1;
    sim.seed = options.seed ? options.seed : 1;
    sim.map = options.map;
    sim.dataDir = options.dataDir;
    return sim::MatchRunner(sim).Run(std::cout);
}

int PlayInWindow(const Options& options)
{
    game::GameHostSettings settings;
    settings.platform.preset = engine::HostPreset::Window;
    settings.platform.seed = options.seed ? options.seed : static_cast<unsigned long long>(std::random_device{}());
    settings.platform.dataDir = options.dataDir;
    settings.platform.window.width = options.width;
    settings.platform.window.height = options.height;
    settings.scene.autopilot = options.autopilot;
    settings.scene.mapOverride = options.map;
    std::unique_ptr<game::GameHost> host = game::GameHost::Create(settings);
    if (!host) {
        std::fprintf(stderr, "throng: no window could be opened; playing one headless match instead.\n");
        return -1;
    }
    engine::Engine& engine = host->GetEngine();
    engine::IWindow& window = host->Platform().Window();
    engine::RenderSystem& render = host->Platform().Render();

    // Hooks run after the host's own (the window's event pump, the UI) unless added First.
    app::WindowScript script;
    if (!options.script.empty()) {
        std::string error;
        if (!script.Parse(options.script, error)) {
            std::fprintf(stderr, "throng: bad --script: %s\n", error.c_str());
            return 2;
        }
    }
    for (const auto& [frame, path] : options.screenshots)
        script.AddScreenshot(frame, path);
    std::unique_ptr<FpsReport> fps;
    if (options.fpsReport > 0) {
        fps = std::make_unique<FpsReport>(options.fpsReport, render);
        fps->AddStartHook(engine);
        fps->AddEndHook(engine);
    }
    if (!script.Empty())
        if (auto* sdlWindow = dynamic_cast<engine::SdlWindow*>(&window))
            script.Attach(engine, *sdlWindow);
    if (options.maxFps != 0) {
        // The match sets its own target as it starts; this wins because it runs every frame.
        const int rate = options.maxFps;
        engine.AddHook(engine::FramePhase::EndOfFrame, [&engine, rate] { engine.clock().targetFrameRate = rate; });
    }

    // Progress is written when the window loses focus, as on a phone, and once more at exit.
    engine.focusChanged.Add([](bool focus) {
        game::BinaryPrefs::OnFocusChanged(focus);
        if (!focus)
            engine::Preferences::Save();
    });

    int gameLoads = 0;
    if (options.matches > 0)
        engine.scenes().sceneLoaded.Add([&engine, &gameLoads, &options](engine::Scene& loaded) {
            if (loaded.buildIndex() == game::kGameSceneIndex && ++gameLoads > options.matches)
                engine.Quit(); // every load after the first follows a finished match
        });
    if (options.scenario.empty()) {
        host->Boot();
    } else {
        const game::Scenario* scenario = game::FindScenario(options.scenario);
        // Scenarios without a camera get the game's rig and sun, so there is something to look at.
        engine.scenes().Register(game::kGameSceneIndex, scenario->name, [scenario](engine::Scene& scene) {
            game::ScenePieces pieces;
            scenario->build(scene, pieces);
            if (!pieces.camera) {
                game::steps::Sun(scene);
                game::steps::CameraRig(scene, pieces);
            }
        });
        engine.scenes().LoadSceneImmediately(game::kGameSceneIndex);
    }

    // F3 shows the navigation mesh and the colliders over the game.
    engine.AddHook(engine::FramePhase::Animation, [] {
        if (engine::Input::KeyPressed(engine::Key::F3)) {
            engine::DebugOverlay::Toggle();
            engine::Log::Info(engine::DebugOverlay::IsVisible() ? "[DebugOverlay] on" : "[DebugOverlay] off");
        }
        game::Navigation* navigation = game::Navigation::Instance();
        engine::DebugOverlay::Update(navigation ? &navigation->World() : nullptr);
    });

    engine::RunMainLoop(engine, window, options.frames);
    if (fps)
        fps->Summary();
    host->SaveProgress();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options = ParseOptions(argc, argv);
    if (!options.scenario.empty() && !game::FindScenario(options.scenario)) {
        const bool listing = options.scenario == "list";
        if (!listing)
            std::fprintf(stderr, "throng: no scenario named \"%s\"; the scenarios are:\n", options.scenario.c_str());
        for (const game::Scenario& s : game::Scenarios())
            std::fprintf(listing ? stdout : stderr, "  %-10s %s\n", s.name.c_str(), s.description.c_str());
        return listing ? 0 : 2;
    }
    if (!options.scenario.empty() && options.headless) {
        std::fprintf(stderr, "throng: --scenario opens a window; it cannot be combined with --headless\n");
        return 2;
    }
    if (!options.headless && !engine::IsDisplayAvailable()) {
        std::fprintf(stderr, "throng: no display found (DISPLAY and WAYLAND_DISPLAY are unset or unusable); "
                             "playing one headless match on autopilot.\n");
        options.headless = true;
    }
    if (!options.headless) {
        int code = PlayInWindow(options);
        if (code >= 0)
            return code;
    }
    return PlayHeadless(options);
}
