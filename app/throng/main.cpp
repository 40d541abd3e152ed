// The game: a window where there is a display, otherwise one headless match on autopilot.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "MatchRunner.h"
#include "engine/audio/NullAudio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Preferences.h"
#include "engine/platform/Display.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/ui/GLUIRenderer.h"
#include "engine/ui/UISystem.h"
#include "game/Managers/GameScene.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/BootScene.h"
#include "game/services/DesktopNimbraSdk.h"
#include "game/services/Nimbra.h"
#include "game/ui/HouseAdOverlay.h"

namespace {

struct Options {
    bool headless = false;
    bool autopilot = false;
    int frames = -1;
    unsigned long long seed = 0;
    std::string dataDir;
    std::string map;
};

[[noreturn]] void Usage(int code)
{
    std::fprintf(code ? stderr : stdout,
                 "usage: throng [--headless] [--autopilot] [--map NAME] [--seed S] [--frames N] [--data-dir DIR]\n"
                 "  --headless   play one match without a window, on autopilot, and print the result\n"
                 "  --autopilot  in the window, let the game steer your leader\n");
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
        else if (a == "--help" || a == "-h")
            Usage(0);
        else {
            std::fprintf(stderr, "throng: unknown option %s\n", a.c_str());
            Usage(2);
        }
    }
    return o;
}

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
    engine::EngineSettings settings;
    settings.seed = options.seed ? options.seed : static_cast<unsigned long long>(std::random_device{}());
    engine::Engine engine(settings);

    std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::Create();
    if (!window) {
        std::fprintf(stderr, "throng: no window could be opened; playing one headless match instead.\n");
        return -1;
    }
    window->Attach(engine);
    engine::RenderSystem render(engine, window->Graphics());
    engine::UISystem ui(std::make_unique<engine::GLUIRenderer>());
    ui.Install(engine);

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
    engine.scenes().LoadSceneImmediately(0);

    engine::RunMainLoop(engine, *window, options.frames);

    game::BinaryPrefs::ForceSave();
    engine::Preferences::Save();
    game::Nimbra::Sdk().SetAdPresenter(nullptr);
    engine.scenes().UnloadAll();
    engine::IAudio::SetCurrent(nullptr);
    window->Detach();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options = ParseOptions(argc, argv);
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
