// Frame rate of the GL renderer over the demo city at 1280x720 offscreen, against an empty-scene frame in the
// same run. Also times the same scenes with the null renderer, which separates the CPU side (crowd update,
// culling, batching) from what the GL driver spends.
//   render_bench [frames]   (default 120 measured frames per case)
// RENDER_BENCH_PNG=path saves the last all-in-view frame as a picture, RENDER_BENCH_PNG_STREET the demo view's,
// RENDER_BENCH_PNG_MAP the City map's at the game's camera.

#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/arena/DemoCity.h"
#include "game/arena/GameMeshes.h"
#include "game/arena/MapBuilder.h"
#include "game/scenes/SceneSteps.h"

using namespace engine;

namespace {

struct Result {
    double fps = 0;
    RenderStats stats;
};

/// Ten frames to warm up, then `frames` timed ones, each finished by the driver (with a context) before the next.
Result Time(Engine& eng, RenderSystem& render, GraphicsContext* context, int frames, const char* png)
{
    auto frame = [&] {
        eng.Step();
        if (context) {
            context->Present();
            glFinish(); // count the driver's work, not just the queueing of it
        }
    };
    for (int i = 0; i < 10; ++i)
        frame();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (png && context)
        context->SavePng(png);
    return {frames / seconds, render.stats()};
}

Result Measure(GraphicsContext* context, int people, int frames, bool wholeCity = false, const char* png = nullptr)
{
    Engine eng(EngineSettings{1.0 / 60.0});
    eng.scenes().Register(1, "bench", [people](Scene& s) {
        if (people >= 0) {
            game::BuildDemoCity(s, people);
        } else {
            GameObject& cam = s.CreateGameObject("Main Camera");
            cam.tag = "MainCamera";
            cam.AddComponent<Camera>();
        }
    });
    eng.scenes().LoadSceneImmediately(1);
    if (wholeCity) // pull the camera back until every person is in view
        if (Camera* cam = Camera::main())
            cam->transform().SetLocalPosition({0, 150, -135});
    RenderSystem render(eng, context);
    return Time(eng, render, context, frames, png);
}

/// The shipped City map as the game builds it (with everything that dresses it), under the game's sun, seen
/// from the game's camera over the central crossroads, or from high enough to hold the whole map.
Result MeasureMap(GraphicsContext* context, int frames, bool whole, const char* png = nullptr)
{
    Engine eng(EngineSettings{1.0 / 60.0});
    game::RegisterGameMeshes();
    eng.scenes().Register(1, "map", [whole](Scene& s) {
        game::steps::Sun(s);
        if (auto map = game::MapData::LoadNamed("City")) {
            game::MapBuilder builder(s, *map);
            builder.Finish();
        }
        GameObject& cam = s.CreateGameObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetLocalPosition(whole ? Vec3{0, 230, -150} : Vec3{0, 38, -28});
        Camera& camera = cam.AddComponent<Camera>();
        camera.farClipPlane = 600;
        cam.transform().LookAt({0, 0, 0});
    });
    eng.scenes().LoadSceneImmediately(1);
    RenderSystem render(eng, context);
    return Time(eng, render, context, frames, png);
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 120;
    if (!std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto context = GraphicsContext::CreateOffscreen(1280, 720);
    if (!context) {
        std::fprintf(stderr, "render_bench: no OpenGL context can be created here\n");
        return 1;
    }
    std::printf("driver: %s\n", context->DriverDescription().c_str());
    std::printf("%-26s %10s %8s %9s %8s %10s\n", "case", "fps", "ratio", "visible", "batches", "triangles");

    const Result empty = Measure(context.get(), -1, frames);
    std::printf("%-26s %10.1f %8.3f %9d %8d %10d\n", "GL empty scene", empty.fps, 1.0, empty.stats.visible,
                empty.stats.batches, empty.stats.triangles);
    for (int people : {0, 1500, 3000}) {
        const Result gl = Measure(context.get(), people, frames, false,
                                  people == 3000 ? std::getenv("RENDER_BENCH_PNG_STREET") : nullptr);
        const std::string name = "GL city + " + std::to_string(people) + " people";
        std::printf("%-26s %10.1f %8.3f %9d %8d %10d\n", name.c_str(), gl.fps, gl.fps / empty.fps, gl.stats.visible,
                    gl.stats.batches, gl.stats.triangles);
    }
    const Result whole = Measure(context.get(), 3000, frames, true, std::getenv("RENDER_BENCH_PNG"));
    std::printf("%-26s %10.1f %8.3f %9d %8d %10d\n", "GL 3000, all in view", whole.fps, whole.fps / empty.fps,
                whole.stats.visible, whole.stats.batches, whole.stats.triangles);
    for (bool wholeMap : {false, true}) {
        const Result map =
            MeasureMap(context.get(), frames, wholeMap, wholeMap ? nullptr : std::getenv("RENDER_BENCH_PNG_MAP"));
        const char* name = wholeMap ? "GL City map, whole" : "GL City map, game camera";
        std::printf("%-26s %10.1f %8.3f %9d %8d %10d\n", name, map.fps, map.fps / empty.fps, map.stats.visible,
                    map.stats.batches, map.stats.triangles);
    }
    for (int people : {1500, 3000}) {
        const Result null = Measure(nullptr, people, frames);
        const std::string name = "null city + " + std::to_string(people) + " people";
        std::printf("%-26s %10.1f %8.3f %9d %8d %10d\n", name.c_str(), null.fps, null.fps / empty.fps,
                    null.stats.visible, null.stats.batches, null.stats.triangles);
    }
    std::printf("ratio: frames per second relative to the GL empty-scene frame in this run\n");
    return 0;
}
