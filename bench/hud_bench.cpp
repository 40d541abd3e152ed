// The in-match HUD's cost per frame, against the game's own frame measured in the same run. A seeded match
// plays headless, fixed-step, with the player on autopilot; from 10 to 40 match seconds each frame is timed in
// two parts: the engine's step (simulation, the HUD's controller and widgets, the leaders' pointers) and the UI
// pass (layout and meshes of every canvas, and with GL the draw into a 1080 x 1920 offscreen target).
//   BM_HudFrame/0  the UI pass with the null renderer (layout and meshes only, as headless runs do)
//   BM_HudFrame/1  the UI pass drawn with GL (llvmpipe on machines without a GPU), synchronised each frame
// ratio_ui = UI pass / engine step; hud_ms = UI pass per frame.
//   BM_RasterizeHudArt/S  every HUD sprite rasterised again at scale S/8 (a window resize or a DPI change).
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTHRONG_BENCHMARKS=ON -DTHRONG_TESTS=OFF
//   cmake --build build/bench --target hud_bench && build/bench/bench/hud_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "engine/core/Paths.h"
#include "engine/core/Preferences.h"
#include "engine/input/Input.h"
#include "engine/platform/NullWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/scene/Engine.h"
#include "engine/ui/GLUIRenderer.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/SvgRasterizer.h"
#include "engine/ui/UISystem.h"
#include "game/boot/BinaryPrefs.h"
#include "game/match/GameManager.h"
#include "game/match/TimerManager.h"
#include "game/scenes/BootScene.h"
#include "game/scenes/GameScene.h"
#include "game/services/HeadlessNimbraSdk.h"
#include "game/services/Nimbra.h"
#include "game/ui/UIManager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kW = 1080, kH = 1920;

void BM_HudFrame(benchmark::State& state)
{
    const bool gl = state.range(0) == 1;
    const fs::path dir = fs::temp_directory_path() / ("throng_bench_hud_" + std::to_string(::getpid()));
    double step = 0, pass = 0, frames = 0, refreshes = 0, vertices = 0, runs = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Paths::SetDataDirOverride(dir);
        engine::Input::Reset();
        game::BinaryPrefs::ResetCache();
        engine::Preferences::Reset();
        game::Nimbra::Install(std::make_unique<game::HeadlessNimbraSdk>());
        std::unique_ptr<engine::GraphicsContext> context;
        std::unique_ptr<engine::UISystem> ui;
        if (gl) {
            context = engine::GraphicsContext::CreateOffscreen(kW, kH);
            if (!context) {
                state.SkipWithError("no OpenGL context on this machine");
                break;
            }
            ui = std::make_unique<engine::UISystem>(std::make_unique<engine::GLUIRenderer>());
        } else {
            ui = std::make_unique<engine::UISystem>();
        }
        ui->SetScreenSize({kW, kH});
        engine::Camera::SetScreenSize(kW, kH);
        {
            engine::Engine engine(engine::EngineSettings{1.0 / 30, 11});
            engine::NullWindow window;
            window.Attach(engine);
            game::RegisterBootScene();
            game::GameSceneOptions options;
            options.headless = options.autopilot = true;
            game::RegisterGameScene(options);
            engine.scenes().LoadSceneImmediately(0);
            auto played = [] {
                const game::TimerManager* timer = game::TimerManager::Instance();
                const game::GameManager* match = game::GameManager::Instance();
                return match && match->GameRunning() && timer ? timer->GetPlayedTime() : 0.0f;
            };
            if (!engine.RunUntil([&] { return played() >= 10; }, 3000)) {
                state.SkipWithError("the match never reached 10 s");
                break;
            }
            const game::HudPanel* panel = game::UIManager::Instance()->references.Hud.Get();
            const int refreshesBefore = panel ? panel->RankingRefreshes() : 0;
            int n = 0;
            while (played() < 40 && n < 2000) {
                const auto t0 = Clock::now();
                engine.Step();
                const auto t1 = Clock::now();
                ui->Render();
                if (context)
                    context->ReadPixel(0, 0); // waits for the draw to finish
                const auto t2 = Clock::now();
                step += std::chrono::duration<double>(t1 - t0).count();
                pass += std::chrono::duration<double>(t2 - t1).count();
                vertices += ui->lastFrameStats().vertices;
                runs += ui->lastFrameStats().runs;
                ++n;
            }
            frames += n;
            if (game::UIManager* hud = game::UIManager::Instance(); hud && hud->references.Hud)
                refreshes += hud->references.Hud->RankingRefreshes() - refreshesBefore;
            window.Detach();
        }
        ui.reset();
        context.reset();
        game::Nimbra::Install(nullptr);
        state.SetIterationTime(pass);
    }
    fs::remove_all(dir);
    engine::Paths::SetDataDirOverride({});
    if (frames <= 0)
        return;
    state.counters["step_ms"] = 1000 * step / frames;
    state.counters["hud_ms"] = 1000 * pass / frames;
    state.counters["ratio_ui"] = pass / step;
    state.counters["refreshes_per_frame"] = refreshes / frames;
    state.counters["vertices"] = vertices / frames;
    state.counters["draw_runs"] = runs / frames;
}
BENCHMARK(BM_HudFrame)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RasterizeHudArt(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0)) / 8;
    engine::SpriteAtlas atlas(engine::SvgRasterizer::CreateLibrsvg());
    atlas.LoadManifest(engine::Paths::AssetsDir() / "ui" / "hud" / "sprites.json");
    bool flip = false;
    for (auto _ : state) {
        // Alternating with a neighbouring step makes every iteration a full rasterisation.
        atlas.EnsureScale(flip ? scale + engine::SpriteAtlas::kScaleStep : scale);
        flip = !flip;
    }
    state.counters["sprites"] = atlas.entryCount();
}
BENCHMARK(BM_RasterizeHudArt)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
