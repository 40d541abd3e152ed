// Victim detection: the grid search against the all-pairs reference on the same crowds.
//   build/bench/victim_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "engine/core/Random.h"
#include "game/crowd/VictimSearch.h"

namespace {

// A crowd packed around its leader as it runs (about one member per 1.5 square units), with a few stragglers.
std::vector<engine::Vec2> Crowd(int n)
{
    engine::RandomStream random(static_cast<uint64_t>(n));
    float radius = std::sqrt(float(n) * 1.5f / engine::kPi);
    std::vector<engine::Vec2> p;
    p.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        p.push_back(i % 50 == 49 ? random.InsideUnitCircle() * (radius + 40) : random.InsideUnitCircle() * radius);
    return p;
}

template <auto Search>
void Run(benchmark::State& state)
{
    auto positions = Crowd(int(state.range(0)));
    std::vector<uint8_t> victims;
    for (auto _ : state) {
        Search(positions, engine::Vec2{0, 0}, 225.0f, victims);
        benchmark::DoNotOptimize(victims.data());
    }
    state.counters["members"] = double(state.range(0));
}

void Grid(benchmark::State& s) { Run<game::FindVictimsGrid>(s); }
void AllPairs(benchmark::State& s) { Run<game::FindVictimsAllPairs>(s); }

} // namespace

BENCHMARK(Grid)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(AllPairs)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
