// The transparency manager's frame on the City map, against the one 3D line query it is built on, measured in
// the same run. A leader walks a loop across the city under the game's camera rig; each frame the rig
// follows it and the manager searches, switches and the buildings fade:
//   BM_SeeThroughFrame  the rig's follow, the manager's search and switches, every building's fade step.
//   BM_LineQuery        the bare query alone: Physics3D::RaycastAll (allocating its result) over the same
//                       segment of each frame. Ratio = BM_SeeThroughFrame / BM_LineQuery.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTHRONG_BENCHMARKS=ON -DTHRONG_TESTS=OFF
//   cmake --build build/bench --target transparency_bench && build/bench/bench/transparency_bench

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics3D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/arena/MapBuilder.h"
#include "game/arena/MapData.h"
#include "game/arena/Obstacle.h"
#include "game/arena/TransparencyManager.h"
#include "game/match/CameraFollow.h"

namespace {

constexpr int kRouteFrames = 3000; // one loop: 100 s at 30 frames a second

/// The City with the game's rig and manager, and a loop along its streets.
class City {
public:
    City()
    {
        _engine = std::make_unique<engine::Engine>(engine::EngineSettings{1.0 / 30.0});
        _engine->scenes().Register(1, "city", [](engine::Scene&) {});
        _engine->scenes().LoadSceneImmediately(1);
        engine::Scene& scene = *_engine->scenes().ActiveScene();

        engine::GameObject& rig = scene.CreateGameObject("CamParent");
        follow = &rig.AddComponent<game::CameraFollow>();
        engine::GameObject& eye = scene.CreateGameObject("Main Camera", &rig.transform());
        eye.tag = "MainCamera";
        eye.transform().SetLocalPosition({0, 38, -28});
        eye.transform().SetLocalRotation(engine::Quat::AngleAxis(54, engine::Vec3::Right()));
        camera = &eye.AddComponent<engine::Camera>();
        leader = &scene.CreateGameObject("Leader");
        follow->SetTarget(leader, true);

        engine::GameObject& managerObject = scene.CreateGameObject("TransparencyManager");
        managerObject.SetActive(false);
        manager = &managerObject.AddComponent<game::TransparencyManager>();
        const engine::Material white(engine::Color::White());
        manager->references.transparentMaterial = white.TransparentVariant(0.4f);
        manager->references.superTransparentMaterial = white.TransparentVariant(0.25f);
        managerObject.SetActive(true);

        game::MapBuilder builder(scene, *game::MapData::LoadNamed("City"));
        builder.Finish();
        _engine->RunFrames(2); // the obstacles start
        for (engine::Transform* child : builder.Root()->transform().Find("Map")->children())
            if (auto* o = child->gameObject().GetComponent<game::Obstacle>())
                obstacles.push_back(o);

        // A square loop 80 units out from the city's middle, a fifth of a metre a frame (6 m/s).
        for (int i = 0; i < kRouteFrames; ++i) {
            const float t = 6.2831853f * static_cast<float>(i) / kRouteFrames;
            const float c = std::cos(t), s = std::sin(t), k = 80 / std::max(std::abs(c), std::abs(s));
            route.push_back({c * k, s * k});
        }
    }

    void Step(int frame)
    {
        leader->transform().SetPosition(engine::ToWorld(route[static_cast<size_t>(frame % kRouteFrames)]));
        follow->LateUpdate();
        manager->LateUpdate();
        for (game::Obstacle* o : obstacles)
            o->LateUpdate();
    }

    std::unique_ptr<engine::Engine> _engine;
    game::CameraFollow* follow = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* leader = nullptr;
    game::TransparencyManager* manager = nullptr;
    std::vector<game::Obstacle*> obstacles;
    std::vector<engine::Vec2> route;
};

City& TheCity()
{
    static City city;
    return city;
}

void BM_SeeThroughFrame(benchmark::State& state)
{
    City& city = TheCity();
    int frame = 0;
    int64_t switches = 0;
    bool was = false;
    for (auto _ : state) {
        city.Step(frame++);
        const bool now = !city.manager->CurrentTransparentObjects().empty();
        switches += now != was ? 1 : 0;
        was = now;
    }
    // Over one loop, outside the timing: how often something stood in the way.
    int seeThrough = 0;
    for (int i = 0; i < kRouteFrames; ++i) {
        city.Step(i);
        seeThrough += city.manager->CurrentTransparentObjects().empty() ? 0 : 1;
    }
    state.counters["frames_with_see_through"] = static_cast<double>(seeThrough) / kRouteFrames;
    state.counters["obstacles"] = static_cast<double>(city.obstacles.size());
    state.counters["boxes"] = static_cast<double>(engine::Physics3D::ColliderCount());
    benchmark::DoNotOptimize(switches);
}
BENCHMARK(BM_SeeThroughFrame)->Unit(benchmark::kMicrosecond);

void BM_LineQuery(benchmark::State& state)
{
    City& city = TheCity();
    const uint32_t mask = engine::LayerMask::GetMask({"Obstacle", "TransparentObject"});
    int frame = 0;
    for (auto _ : state) {
        const engine::Vec2 at = city.route[static_cast<size_t>(frame++ % kRouteFrames)];
        // The manager's segment: 56 units back toward the camera, at the height it casts.
        const engine::Vec3 to = engine::ToWorld(at, game::TransparencyManager::kSightHeight);
        const engine::Vec3 from = to + engine::Vec3{0, 0, -56};
        auto hits = engine::Physics3D::RaycastAll(from, to - from, 56, mask);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_LineQuery)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
