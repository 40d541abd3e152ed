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

#include "Allocator.h"
#include "GameCommandLine.h"
#include "MatchRunner.h"
#include "WindowScript.h"
#include "engine/audio/NullAudio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Preferences.h"
#include "engine/input/Input.h"
#include "engine/platform/DebugOverlay.h"
#include "engine/platform/Display.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/GLUIRenderer.h"
#include "engine/ui/UISystem.h"
#include "game/scenes/GameScene.h"
#include "game/arena/Navigation.h"
#include "game/boot/BinaryPrefs.h"
#include "game/scenes/BootScene.h"
#include "game/services/DesktopNimbraSdk.h"
#include "game/services/Nimbra.h"
#include "game/ui/HouseAdOverlay.h"

namespace {

// Frame-rate lines for the log: frames per second, the frame period's mean and worst, and how much of it the
// game was busy (the rest is the loop's sleep to its target rate), with what the renderer drew.
class FpsReport {
public:
    FpsReport(double interval, engine::RenderSystem& render) : _interval(interval), _render(render) {}

    /// The start hook must be the frame's first Input hook and the end hook its last EndOfFrame hook.
    void AddStartHook(engine::Engine& engine)
    {
        engine.AddHook(engine::FramePhase::Input, [this] { OnStart(); });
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

int PlayInWindow(const app::GameOptions& options)
{
    engine::EngineSettings settings;
    settings.seed = options.seed ? *options.seed : static_cast<uint64_t>(std::random_device{}());
    engine::Engine engine(settings);

    engine::WindowSettings windowSettings;
    windowSettings.width = options.width;
    windowSettings.height = options.height;
    std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::Create(windowSettings);
    if (!window) {
        std::fprintf(stderr, "throng: no window could be opened; playing one headless match instead.\n");
        return -1;
    }
    engine::RenderSystem render(engine, window->Graphics());

    // Hooks run in the order they were added: the script's events and the frame timer's start come before
    // the window pumps events, the frame timer's end after it presented.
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
    }
    if (!script.Empty())
        script.Attach(engine, *window);
    if (options.maxFps != 0) {
        // The match sets its own target as it starts; this wins because it runs every frame.
        const int rate = options.maxFps;
        engine.AddHook(engine::FramePhase::EndOfFrame, [&engine, rate] { engine.clock().targetFrameRate = rate; });
    }
    window->Attach(engine);
    if (fps)
        fps->AddEndHook(engine);
    engine::UISystem ui(std::make_unique<engine::GLUIRenderer>());
    ui.Install(engine);
    // The UI lays out for the drawable's pixels and follows the window as it is resized or made fullscreen.
    ui.SetScreenSize({static_cast<float>(window->Width()), static_cast<float>(window->Height())});
    window->resized.Add([&ui](int w, int h) { ui.SetScreenSize({static_cast<float>(w), static_cast<float>(h)}); });

    std::unique_ptr<engine::IAudio> audio = std::make_unique<engine::SdlMixerAudio>();
    if (!audio->Init())
        audio = std::make_unique<engine::NullAudio>();
    engine::IAudio::SetCurrent(audio.get());

    game::Nimbra::Install(std::make_unique<game::DesktopNimbraSdk>());
    game::Nimbra::Sdk().SetAdPresenter(game::HouseAdOverlay::Create());

    // Progress is written when the window loses focus, as on a phone, and once more at exit.
    engine.focusChanged.Add([](bool focus) {
        game::BinaryPrefs::OnFocusChanged(focus);
        if (!focus)
            engine::Preferences::Save();
    });

    game::GameSceneOptions scene;
    scene.autopilot = options.autopilot;
    scene.mapOverride = options.map;
    game::RegisterBootScene();
    game::RegisterGameScene(scene);
    int gameLoads = 0;
    if (options.matches > 0)
        engine.scenes().sceneLoaded.Add([&engine, &gameLoads, &options](engine::Scene& loaded) {
            if (loaded.buildIndex() == game::kGameSceneIndex && ++gameLoads > options.matches)
                engine.Quit(); // every load after the first follows a finished match
        });
    engine.scenes().LoadSceneImmediately(0);

    // F3 shows the navigation mesh and the colliders over the game.
    engine.AddHook(engine::FramePhase::Animation, [] {
        if (engine::Input::KeyPressed(engine::Key::F3)) {
            engine::DebugOverlay::Toggle();
            engine::Log::Info(engine::DebugOverlay::IsVisible() ? "[DebugOverlay] on" : "[DebugOverlay] off");
        }
        game::Navigation* navigation = game::Navigation::Instance();
        engine::DebugOverlay::Update(navigation ? &navigation->World() : nullptr);
    });

    engine::RunMainLoop(engine, *window, options.frames);
    if (fps)
        fps->Summary();

    const bool saved = sim::MatchRunner::SaveProgress();
    game::Nimbra::Sdk().SetAdPresenter(nullptr);
    engine.scenes().UnloadAll();
    engine::IAudio::SetCurrent(nullptr);
    window->Detach();
    if (!saved) {
        std::fprintf(stderr, "throng: progress could not be saved in %s; the lines above say why.\n",
                     engine::Paths::DataDir().string().c_str());
        return 1;
    }
    return 0;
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
        engine::Paths::SetDataDirOverride(options.dataDir);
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
