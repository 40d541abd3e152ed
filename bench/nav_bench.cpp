// Navigation costs on a generated city the size of a real map, each against the same work on an empty map of
// the same size measured in the same run: mesh build time and the cost of one path request.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavWorld.h"

namespace {

using namespace engine;

constexpr float kMapSize = 250.0f;
constexpr float kBlock = 16.0f; // building footprint side
constexpr float kStreet = 9.0f; // street width between footprints
constexpr int kPairs = 256;

NavMapDesc EmptyMap()
{
    NavMapDesc map;
    map.boundsMax = {kMapSize, kMapSize};
    return map;
}

// A grid of blocks with streets kStreet wide. Each block is one building or, for some, two with an alley.
NavMapDesc City()
{
    NavMapDesc map = EmptyMap();
    RandomStream random(2024);
    for (float x = kStreet; x + kBlock <= kMapSize; x += kBlock + kStreet)
        for (float y = kStreet; y + kBlock <= kMapSize; y += kBlock + kStreet) {
            float h = random.Range(4.0f, 20.0f);
            if (random.Value() < 0.3f) {
                map.buildings.push_back(NavObstacle::Box({x + kBlock / 2, y + 3.5f}, {kBlock / 2, 3.5f}, 0.0f, h));
                map.buildings.push_back(NavObstacle::Box({x + kBlock / 2, y + 12.5f}, {kBlock / 2, 3.5f}, 0.0f, h));
            } else {
                map.buildings.push_back(NavObstacle::Box({x + kBlock / 2, y + kBlock / 2}, {kBlock / 2, kBlock / 2},
                                                         random.Range(-10.0f, 10.0f), h));
            }
        }
    return map;
}

void BuildMesh(benchmark::State& state, const NavMapDesc& map)
{
    int polys = 0;
    for (auto _ : state) {
        auto mesh = NavMeshBuilder::Build(map, NavBuildSettings{});
        if (!mesh) {
            state.SkipWithError("build failed");
            return;
        }
        polys = mesh->PolygonCount();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polys;
    state.counters["buildings"] = static_cast<double>(map.buildings.size());
}

void BM_BuildEmptyMap(benchmark::State& state) { BuildMesh(state, EmptyMap()); }
void BM_BuildCity(benchmark::State& state) { BuildMesh(state, City()); }

// Walkable start/end pairs drawn once from a seeded stream, as wandering pedestrians would ask for them.
struct PathFixture {
    NavWorld world;
    std::vector<std::pair<Vec2, Vec2>> pairs;

    explicit PathFixture(const NavMapDesc& map)
    {
        world.SetMesh(NavMeshBuilder::Build(map, NavBuildSettings{}));
        RandomStream random(99);
        while (pairs.size() < kPairs) {
            Vec2 a, b;
            if (world.RandomPoint(random, a) && world.RandomPoint(random, b))
                pairs.push_back({a, b});
        }
    }
};

void Paths(benchmark::State& state, PathFixture& fixture)
{
    size_t i = 0, corners = 0, failed = 0, requests = 0;
    for (auto _ : state) {
        const auto& [a, b] = fixture.pairs[i++ % fixture.pairs.size()];
        NavPathResult path = fixture.world.FindPath(a, b);
        corners += path.corners.size();
        failed += !path.Ok();
        ++requests;
        benchmark::DoNotOptimize(path);
    }
    state.counters["corners/path"] = static_cast<double>(corners) / static_cast<double>(requests);
    state.counters["failed"] = static_cast<double>(failed);
}

void BM_PathEmptyMap(benchmark::State& state)
{
    static PathFixture fixture(EmptyMap());
    Paths(state, fixture);
}

void BM_PathCity(benchmark::State& state)
{
    static PathFixture fixture(City());
    Paths(state, fixture);
}

// The per-frame path: requests queued and answered from Update(), callbacks included.
void BM_PathCityQueued(benchmark::State& state)
{
    static PathFixture fixture(City());
    size_t i = 0, answered = 0;
    for (auto _ : state) {
        const auto& [a, b] = fixture.pairs[i++ % fixture.pairs.size()];
        fixture.world.RequestPath(a, b, [&answered](const NavPathResult&) { ++answered; });
        fixture.world.Update();
    }
    benchmark::DoNotOptimize(answered);
}

BENCHMARK(BM_BuildEmptyMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildCity)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathEmptyMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathCity)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathCityQueued)->Unit(benchmark::kMicrosecond);

// Prints each figure as a ratio to its baseline once every benchmark has run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio(const char* figure, const char* baseline) const
    {
        auto f = times.find(figure), b = times.find(baseline);
        if (f != times.end() && b != times.end() && b->second > 0)
            std::printf("ratio %-20s / %-18s = %.2f  (%.1f us vs %.1f us)\n", figure, baseline, f->second / b->second,
                        f->second, b->second);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_BuildCity", "BM_BuildEmptyMap");
    reporter.PrintRatio("BM_PathCity", "BM_PathEmptyMap");
    reporter.PrintRatio("BM_PathCityQueued", "BM_PathCity");
    benchmark::Shutdown();
    return 0;
}
