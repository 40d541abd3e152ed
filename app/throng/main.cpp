// The game: a window where there is a display, otherwise one headless match on autopilot.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Allocator.h"
#include "Gallery.h"
#include "GameCommandLine.h"
#include "MatchRunner.h"
#include "ScriptFile.h"
#include "ScriptRunner.h"
#include "WindowScript.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Preferences.h"
#include "engine/debug/DebugOverlay.h"
#include "engine/input/Input.h"
#include "engine/platform/Display.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/arena/Navigation.h"
#include "game/boot/BinaryPrefs.h"
#include "game/host/GameHost.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/SceneSteps.h"

namespace {

// Frame-rate lines for the log: frames per second, the frame period's mean and worst, and how much of it the
// game was busy (the rest is the loop's sleep to its target rate), with what the renderer drew.
class FpsReport {
public:
    FpsReport(double interval, engine::RenderSystem& render) : _interval(interval), _render(render) {}

    /// The start hook goes first of the frame's Input hooks; the end hook must be added after the window's own
    /// (the host's), so that it runs after the picture was presented.
    void AddStartHook(engine::Engine& engine)
    {
        engine.AddHook(
            engine::FramePhase::Input, [this] { OnStart(); }, engine::Engine::HookOrder::First);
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

int PlayHeadless(const app::GameOptions& options)
{
    sim::SimOptions sim;
    sim.program = "throng";
    sim.matches = options.matches > 0 ? options.matches : 1;
    sim.seed = options.seed.value_or(1);
    sim.map = options.map;
    sim.dataDir = options.dataDir;
    return sim::MatchRunner(sim).Run(std::cout);
}

int PlayInWindow(const app::GameOptions& options, app::ScriptRunner* runner)
{
    game::GameHostSettings settings;
    settings.platform.preset = engine::HostPreset::Window;
    // A script replays the same match for the same seed; a player gets a new one every start.
    const uint64_t defaultSeed = runner ? 1 : static_cast<uint64_t>(std::random_device{}());
    settings.platform.seed = options.seed.value_or(defaultSeed);
    settings.platform.dataDir = options.dataDir;
    settings.platform.window.width = options.width;
    settings.platform.window.height = options.height;
    if (runner)
        settings.platform.wallClock = runner->Clock();
    settings.scene.autopilot = options.autopilot;
    settings.scene.mapOverride = options.map;
    settings.overrides.matchSeconds = options.matchSeconds;

    // One pass a start of the game: a script's relaunch saves, closes it and starts it again.
    for (;;) {
        std::unique_ptr<game::GameHost> host = game::GameHost::Create(settings);
        if (!host) {
            if (runner) {
                std::fprintf(stderr, "throng: --script plays in a window and none could be opened (without a "
                                     "display, SDL_VIDEODRIVER=offscreen gives one that draws offscreen).\n");
                return 1;
            }
            if (!options.screenshots.empty()) {
                std::fprintf(stderr, "throng: --screenshot-after: no window could be opened, and no picture can be "
                                     "taken without one (SDL_VIDEODRIVER=offscreen draws offscreen).\n");
                return 1;
            }
            std::fprintf(stderr, "throng: no window could be opened; playing one headless match instead.\n");
            return -1;
        }
        engine::Engine& engine = host->GetEngine();
        engine::IWindow& window = host->Platform().Window();
        engine::RenderSystem& render = host->Platform().Render();
        auto* sdlWindow = dynamic_cast<engine::SdlWindow*>(&window);

        // Hooks run after the host's own (the window's event pump, the UI) unless added First.
        app::WindowScript events;
        if (!options.events.empty()) {
            std::string error;
            if (!events.Parse(options.events, error)) {
                std::fprintf(stderr, "throng: bad --events: %s\n", error.c_str());
                return 2;
            }
        }
        for (const auto& [frame, path] : options.screenshots)
            events.AddScreenshot(frame, path);
        std::unique_ptr<FpsReport> fps;
        if (options.fpsReport > 0) {
            fps = std::make_unique<FpsReport>(options.fpsReport, render);
            fps->AddStartHook(engine);
            fps->AddEndHook(engine);
        }
        if (!events.Empty() && sdlWindow)
            events.Attach(engine, *sdlWindow);
        if (runner && sdlWindow)
            runner->Attach(engine, *sdlWindow);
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
        if (runner)
            runner->Detach();
        if (fps)
            fps->Summary();
        if (!host->SaveProgress()) {
            std::fprintf(stderr, "throng: progress could not be saved in %s; the lines above say why.\n",
                         engine::Paths::DataDir().string().c_str());
            return 1;
        }
        // A picture asked for on the command line that is not on disk is a failed run, not a quiet one.
        const std::vector<std::string> shotFaults = events.ScreenshotFaults();
        for (const std::string& fault : shotFaults)
            std::fprintf(stderr, "throng: --screenshot-after: %s\n", fault.c_str());
        if (!shotFaults.empty())
            return 1;
        if (runner && runner->GetState() == app::ScriptRunner::State::Relaunch)
            continue; // the host goes at the end of this pass, before the next one is made
        if (runner && runner->GetState() == app::ScriptRunner::State::Failed)
            std::fprintf(stderr, "throng: the script %s stopped: %s\n", options.script.c_str(),
                         runner->FailureLine().c_str());
        return runner ? runner->ExitCode() : 0;
    }
}

} // namespace

int main(int argc, char** argv)
{
    app::LimitAllocatorArenas();
    app::GameCommandLine line = app::ParseGameCommandLine({argv + 1, argv + argc});
    if (line.exit)
        return app::Finish(*line.exit);
    app::GameOptions& options = line.options;
    if (!options.dataDir.empty())
        if (std::string fault = sim::MatchRunner::DataDirFault(options.dataDir); !fault.empty()) {
            std::fprintf(stderr, "throng: %s\n", fault.c_str());
            return 2;
        }
    if (!options.scenario.empty() && !game::FindScenario(options.scenario)) {
        const bool listing = options.scenario == "list";
        if (!listing)
            std::fprintf(stderr, "throng: no scenario named \"%s\"; the scenarios are:\n", options.scenario.c_str());
        for (const game::Scenario& s : game::Scenarios())
            std::fprintf(listing ? stdout : stderr, "  %-10s %s\n", s.name.c_str(), s.description.c_str());
        return listing ? 0 : 2;
    }
    if (!options.gallery.empty()) {
        sim::GalleryOptions gallery;
        gallery.dir = options.gallery;
        if (!options.map.empty())
            gallery.maps = {options.map};
        if (options.seed)
            gallery.seed = *options.seed;
        std::error_code ec;
        std::filesystem::create_directories(gallery.dir, ec);
        if (!std::filesystem::is_directory(gallery.dir, ec)) {
            std::fprintf(stderr, "throng: --gallery: %s is not a folder and cannot be made one; nothing was drawn\n",
                         gallery.dir.string().c_str());
            return 1;
        }
        const std::vector<sim::GalleryView> views = sim::RenderGallery(gallery);
        int unwritten = 0;
        for (const sim::GalleryView& v : views) {
            if (v.written) {
                std::printf("%s (%.1f%% clear colour)\n", v.file.string().c_str(), 100 * v.clearShare);
                continue;
            }
            std::fprintf(stderr, "throng: --gallery: %s could not be written (the log above says why)\n",
                         v.file.string().c_str());
            ++unwritten;
        }
        if (views.empty()) {
            std::fprintf(stderr, "throng: no gallery view could be drawn (no offscreen GL context)\n");
            return 1;
        }
        return unwritten > 0 ? 1 : 0;
    }
    if (!options.scenario.empty() && options.headless) {
        std::fprintf(stderr, "throng: --scenario opens a window; it cannot be combined with --headless\n");
        return 2;
    }
    if (!options.script.empty()) {
        // Checked whole before a window opens; the names in it are looked up as the game runs.
        std::string error;
        std::optional<std::vector<app::ScriptStep>> steps = app::LoadScript(options.script, error);
        if (!steps) {
            std::fprintf(stderr, "throng: bad --script %s\n", error.c_str());
            return 2;
        }
        app::ScriptRunner runner(std::move(*steps), options.shots.empty() ? "shots" : options.shots);
        return PlayInWindow(options, &runner);
    }
    // Screenshots are frames of the window: without a display the window is still tried (an offscreen driver
    // gives one), and a run that cannot open one fails instead of playing a match that draws nothing.
    if (!options.headless && options.screenshots.empty() && !engine::IsDisplayAvailable()) {
        std::fprintf(stderr, "throng: no display found (DISPLAY and WAYLAND_DISPLAY are unset or unusable); "
                             "playing one headless match on autopilot.\n");
        options.headless = true;
    }
    if (!options.headless) {
        int code = PlayInWindow(options, nullptr);
        if (code >= 0)
            return code;
    }
    return PlayHeadless(options);
}
