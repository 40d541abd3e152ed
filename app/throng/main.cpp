// The game executable: a window where there is a display, otherwise a headless run of the same frames.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace {

struct Options {
    bool headless = false;
    int frames = 300;
    unsigned long long seed = 1;
    std::string dataDir;
};

Options ParseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--frames")
            o.frames = std::atoi(next().c_str());
        else if (a == "--seed")
            o.seed = std::strtoull(next().c_str(), nullptr, 10);
        else if (a == "--data-dir")
            o.dataDir = next();
        else if (a == "--help" || a == "-h") {
            std::printf("usage: throng [--headless] [--frames N] [--seed S] [--data-dir DIR]\n");
            std::exit(0);
        }
    }
    return o;
}

void RegisterScenes(engine::SceneManager& scenes)
{
    scenes.Register(0, "Boot", [](engine::Scene& s) { s.CreateGameObject("Boot"); });
    scenes.Register(1, "Game", [](engine::Scene& s) { s.CreateGameObject("Game"); });
}

} // namespace

int main(int argc, char** argv)
{
    Options options = ParseOptions(argc, argv);
    if (!options.dataDir.empty())
        engine::Paths::SetDataDirOverride(options.dataDir);

    engine::EngineSettings settings;
    settings.seed = options.seed;
    if (options.headless)
        settings.fixedStep = 1.0 / 30.0;
    engine::Engine engine(settings);
    RegisterScenes(engine.scenes());
    engine.scenes().LoadSceneImmediately(0);
    engine.scenes().LoadScene(1);

    for (int frame = 0; frame < options.frames && !engine.QuitRequested(); ++frame)
        engine.Step();
    engine::Log::Info("[Throng] ran " + std::to_string(options.frames) + " frames; active scene: " +
                      engine.scenes().ActiveScene()->name());
    return 0;
}
