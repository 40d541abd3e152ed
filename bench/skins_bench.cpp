// The churn of crowd members between teams when the team wears a model skin: every frame, 200 members of a crowd
// of 1,500 leave it for the pedestrians and 200 pedestrians join it, each taking a model copy from the team's
// pool or giving one back. The timed part is the joins and leaves themselves (the registry's bookkeeping, the
// skin swap, the animation hand-over); the engine's step over the same crowd is a counter beside it.
//   BM_SkinChurn/0  the team in the generic body (DEFAULT_1): a recolour, no copies
//   BM_SkinChurn/1  the team in a model skin (TOP_HAT): copies from the pool
// swaps_ms = the 400 joins and leaves of one frame; step_ms = the engine's frame after them.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTHRONG_BENCHMARKS=ON -DTHRONG_TESTS=OFF
//   cmake --build build/bench --target skins_bench && build/bench/bench/skins_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/crowd/PedestrianTemplate.h"
#include "game/host/GameHost.h"
#include "game/scenes/SceneSteps.h"
#include "game/skins/InventoryManager.h"
#include "game/skins/SkinObjectPool.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCrowd = 1500;
constexpr int kChurn = 200;

game::MinionBase& Pedestrian(engine::Scene& scene, engine::Vec2 at)
{
    engine::GameObject& go = game::PedestrianTemplate::Create(scene);
    go.transform().SetPosition(engine::ToWorld(at));
    return *go.GetComponent<game::MinionBase>();
}

void BM_SkinChurn(benchmark::State& state)
{
    const fs::path dir = fs::temp_directory_path() / ("throng_bench_skins_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    game::GameHostSettings settings;
    settings.platform.dataDir = dir;
    settings.platform.fixedStep = 1.0 / 30;
    auto host = game::GameHost::Create(settings);
    engine::Engine& eng = host->GetEngine();
    game::ScenePieces pieces;
    const game::Scenario* scenario = game::FindScenario("crowd");
    eng.scenes().Register(1, "crowd", [&](engine::Scene& s) { scenario->build(s, pieces); });
    eng.scenes().LoadSceneImmediately(1);
    engine::Scene& scene = *eng.scenes().ActiveScene();
    eng.RunFrames(1);
    game::InventoryManager& inventory = *game::InventoryManager::Instance();
    inventory.SetPlayerSkin(state.range(0) == 1 ? "TOP_HAT" : "DEFAULT_1");

    game::MinionBase& body = Pedestrian(scene, {0, 0});
    auto& leader = body.gameObject().AddComponent<game::MinionLeader>();
    engine::GameObject& crown = scene.CreateGameObject("Crown");
    crown.SetActive(false);
    leader.Crown = &crown;
    pieces.registry->AddLeader(leader, 1);

    // The crowd stands in a block; the pedestrians wait beside it.
    std::vector<game::MinionBase*> members, neutrals;
    for (int i = 0; i < kCrowd + kChurn; ++i) {
        game::MinionBase& m = Pedestrian(scene, {3.0f * static_cast<float>(i % 40), 3.0f * static_cast<float>(i / 40)});
        (i < kCrowd ? members : neutrals).push_back(&m);
    }
    eng.RunFrames(1);
    for (game::MinionBase* m : members)
        pieces.registry->AddMinion(*m, 1, -1);
    eng.RunFrames(2);

    double swaps = 0, steps = 0;
    size_t cursor = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kChurn; ++i) {
            game::MinionBase* leaving = members[cursor];
            leaving->MinionLost();
            pieces.registry->AddMinion(*neutrals[static_cast<size_t>(i)], 1, -1);
            members[cursor] = neutrals[static_cast<size_t>(i)];
            neutrals[static_cast<size_t>(i)] = leaving;
            cursor = (cursor + 1) % members.size();
        }
        const auto t1 = Clock::now();
        eng.RunFrames(1);
        const auto t2 = Clock::now();
        swaps += std::chrono::duration<double, std::milli>(t1 - t0).count();
        steps += std::chrono::duration<double, std::milli>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double it = static_cast<double>(state.iterations());
    state.counters["swaps_ms"] = swaps / it;
    state.counters["step_ms"] = steps / it;
    state.counters["team"] = pieces.registry->GetTeamSize(1);
    if (game::SkinObjectPool* pool = inventory.PoolOf(1))
        state.counters["pool"] = pool->m_poolSize;
    host.reset();
    fs::remove_all(dir);
}

} // namespace

BENCHMARK(BM_SkinChurn)->Arg(0)->Arg(1)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
