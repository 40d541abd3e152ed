// The transparency manager's frame on the City map, against the one 3D line query it is built on, measured in
// the same run. A leader walks a loop behind the city's see-through buildings under the game's camera rig; each
// frame the rig follows it and the manager searches, switches and the buildings fade:
//   BM_SeeThroughFrame  the rig's follow, the manager's search and switches, every building's fade step.
//   BM_LineQuery        the bare query alone: Physics3D::RaycastAll (allocating its result) over the manager's
//                       segment of each frame. Ratio = BM_SeeThroughFrame / BM_LineQuery.
//
// The loop is laid out from the map's own buildings, as the camera sees them: one stop just past each
// see-through building's far side from the camera, within the manager's sight line, visited in a nearest-first
// tour at a walker's speed. One pass over it, outside the timing, counts how often something stands in the way
// (frames_with_see_through) and how often the manager turns a building see-through or back (frames_switching);
// both benchmarks fail when fewer than kMinSeeThroughShare of the frames have something in the way, or none
// switches, so the figure cannot quietly stop measuring a switch when the map or the scene's set-up changes.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTHRONG_BENCHMARKS=ON -DTHRONG_TESTS=OFF
//   cmake --build build/bench --target transparency_bench && build/bench/bench/transparency_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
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
#include "game/arena/MapInfo.h"
#include "game/arena/Obstacle.h"
#include "game/config/GameLayers.h"
#include "game/features/see_through/TransparencyManager.h"
#include "game/match/CameraFollow.h"

namespace {

constexpr float kStep = 0.2f;               // metres a frame: 6 m/s at 30 frames a second
constexpr float kBehind = 3;                // metres past a building's far side where the leader stops
constexpr float kClearance = 1;             // a stop keeps this far from every building and the map's edge
constexpr double kMinSeeThroughShare = 0.2; // below this the frame hardly measures the manager's work

bool g_failed = false; // a benchmark could not run: the process exits with 1

/// The frame's segment as the manager casts it, for the bare query.
struct Segment {
    engine::Vec3 from, to;
};

/// Half the footprint's width along a ground direction (unit length), for a box turned by `rotation` degrees.
float ExtentAlong(const game::MapBox& box, engine::Vec2 direction)
{
    const float a = box.rotation * engine::kDeg2Rad;
    const engine::Vec2 u{std::cos(a), std::sin(a)}, v{-std::sin(a), std::cos(a)};
    return box.size.x * 0.5f * std::abs(engine::Vec2::Dot(u, direction)) +
           box.size.y * 0.5f * std::abs(engine::Vec2::Dot(v, direction));
}

/// The leader's stops: for each see-through building, the point kBehind past its side away from the camera
/// (`toCamera`, unit, on the ground), when that point is on open ground and near enough for the manager's sight
/// line (`reach` metres back toward the camera) to cross the whole building.
std::vector<engine::Vec2> StopsBehindBuildings(const game::MapData& map, engine::Vec2 toCamera, float reach)
{
    std::vector<engine::Vec2> stops;
    for (const game::MapBox& box : map.buildings) {
        if (!box.seeThrough)
            continue;
        const float extent = ExtentAlong(box, toCamera);
        if (2 * extent + kBehind > reach)
            continue;
        const engine::Vec2 stop = box.center - toCamera * (extent + kBehind);
        if (map.Contains(stop, kClearance) && !map.InsideBuilding(stop, kClearance) && !map.InsideWater(stop))
            stops.push_back(stop);
    }
    return stops;
}

/// A closed walk through the stops, nearest stop next, starting from the one nearest the map's middle, one
/// point per frame.
std::vector<engine::Vec2> WalkThrough(std::vector<engine::Vec2> stops)
{
    std::vector<engine::Vec2> walk;
    if (stops.empty())
        return walk;
    auto nearest = [&](engine::Vec2 p) {
        return std::min_element(stops.begin(), stops.end(), [&](engine::Vec2 a, engine::Vec2 b) {
            return (a - p).SqrMagnitude() < (b - p).SqrMagnitude();
        });
    };
    auto first = nearest({0, 0});
    const engine::Vec2 start = *first;
    engine::Vec2 at = start;
    stops.erase(first);
    auto walkTo = [&](engine::Vec2 goal) {
        const float length = engine::Vec2::Distance(at, goal);
        const int steps = std::max(1, static_cast<int>(std::ceil(length / kStep)));
        for (int i = 1; i <= steps; ++i)
            walk.push_back(at + (goal - at) * (static_cast<float>(i) / static_cast<float>(steps)));
        at = goal;
    };
    while (!stops.empty()) {
        auto next = nearest(at);
        const engine::Vec2 goal = *next;
        stops.erase(next);
        walkTo(goal);
    }
    walkTo(start);
    return walk;
}

/// The City with the game's rig and manager, and the leader's loop behind its buildings.
class City {
public:
    City()
    {
        game::RegisterGameLayers(); // as the game host does: the manager's and the query's masks name them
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

        std::optional<game::MapData> map = game::MapData::LoadNamed("City");
        if (!map) {
            error = "the City map did not load";
            return;
        }
        game::MapBuilder builder(scene, *map);
        builder.Finish();
        _engine->RunFrames(2); // the obstacles start
        for (engine::Transform* child : builder.Root()->transform().Find("Map")->children())
            if (auto* o = child->gameObject().GetComponent<game::Obstacle>())
                obstacles.push_back(o);

        // The manager looks from the rig back past the camera, as far behind it as the rig is in front.
        const engine::Vec2 toCamera = engine::ToPlane(camera->transform().position() - rig.transform().position());
        const std::vector<engine::Vec2> found =
            StopsBehindBuildings(builder.Info()->data, toCamera.Normalized(), 2 * toCamera.Magnitude());
        stops = found.size();
        route = WalkThrough(found);
        if (route.empty()) {
            error = "no see-through building on the City map has open ground behind it";
            return;
        }
        Survey();
    }

    void Step(size_t frame)
    {
        leader->transform().SetPosition(engine::ToWorld(route[frame % route.size()]));
        follow->LateUpdate();
        manager->LateUpdate();
        for (game::Obstacle* o : obstacles)
            o->LateUpdate();
    }

    /// Sets the state's counters; false (with the state failed) when the loop does not exercise the manager.
    bool Check(benchmark::State& state) const
    {
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            g_failed = true;
            return false;
        }
        state.counters["frames_with_see_through"] = seeThroughShare;
        state.counters["frames_switching"] = switchingShare;
        state.counters["route_frames"] = static_cast<double>(route.size());
        state.counters["stops"] = static_cast<double>(stops);
        state.counters["obstacles"] = static_cast<double>(obstacles.size());
        state.counters["boxes"] = static_cast<double>(engine::Physics3D::ColliderCount());
        return true;
    }

    std::unique_ptr<engine::Engine> _engine;
    game::CameraFollow* follow = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* leader = nullptr;
    game::TransparencyManager* manager = nullptr;
    std::vector<game::Obstacle*> obstacles;
    std::vector<engine::Vec2> route;
    size_t stops = 0;              // the buildings the loop passes behind
    std::vector<Segment> segments; // the manager's segment at each point of the route
    double seeThroughShare = 0;    // of the route's frames, those with a building see-through
    double switchingShare = 0;     // those in which a building turned see-through or back
    std::string error;             // why the benchmarks cannot run

private:
    /// One pass over the loop, untimed: the shares and each frame's segment (taken as the manager takes it).
    void Survey()
    {
        int seeThrough = 0, switching = 0;
        std::vector<const game::Obstacle*> before, now;
        auto seeThroughNow = [&](std::vector<const game::Obstacle*>& into) {
            into.clear();
            for (const engine::Ref<game::Obstacle>& o : manager->CurrentTransparentObjects())
                into.push_back(o.Get());
            std::sort(into.begin(), into.end());
        };
        Step(route.size() - 1); // the loop's first frame follows its last
        seeThroughNow(before);
        for (size_t i = 0; i < route.size(); ++i) {
            Step(i);
            seeThroughNow(now);
            seeThrough += now.empty() ? 0 : 1;
            switching += now != before ? 1 : 0;
            std::swap(before, now);

            const engine::Vec3 c = camera->transform().position(), r = follow->transform().position();
            Segment s{c * 2.0f - r, r};
            s.from.y = s.to.y = r.y + game::TransparencyManager::kSightHeight;
            segments.push_back(s);
        }
        const double frames = static_cast<double>(route.size());
        seeThroughShare = seeThrough / frames;
        switchingShare = switching / frames;
        if (seeThroughShare < kMinSeeThroughShare)
            error = "something stands in the way in only " + std::to_string(seeThroughShare * 100) +
                    "% of the loop's frames: the route no longer measures the manager's switches";
        else if (switching == 0)
            error = "no building turns see-through or back along the loop: the route measures no switch";
    }
};

City& TheCity()
{
    static City city;
    return city;
}

void BM_SeeThroughFrame(benchmark::State& state)
{
    City& city = TheCity();
    if (!city.Check(state))
        return;
    size_t frame = 0;
    for (auto _ : state) {
        city.Step(frame++);
        benchmark::DoNotOptimize(city.manager->CurrentTransparentObjects().data());
    }
}
BENCHMARK(BM_SeeThroughFrame)->Unit(benchmark::kMicrosecond);

void BM_LineQuery(benchmark::State& state)
{
    City& city = TheCity();
    if (!city.Check(state))
        return;
    const uint32_t mask = engine::LayerMask::GetMask({"Obstacle", "TransparentObject"});
    size_t frame = 0;
    for (auto _ : state) {
        const Segment& s = city.segments[frame++ % city.segments.size()];
        const engine::Vec3 along = s.to - s.from;
        auto hits = engine::Physics3D::RaycastAll(s.from, along, along.Magnitude(), mask);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_LineQuery)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
