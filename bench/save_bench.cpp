// What a save costs: ForceSave of a typical store (20 keys) against the same files written with only a file
// fsync and a rename (no folder flush, no look at the old file), measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Paths.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/nrbf/NrbfWriter.h"

namespace {

namespace fs = std::filesystem;
constexpr int kKeys = 20;

fs::path BenchDir()
{
    fs::path dir = fs::temp_directory_path() / ("throng_save_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

void ForceSave(benchmark::State& state)
{
    const fs::path dir = BenchDir();
    engine::Paths::SetDataDirOverride(dir);
    game::BinaryPrefs::ResetCache();
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < kKeys; ++k)
            game::BinaryPrefs::SetInt("KEY_" + std::to_string(k), round + k);
        game::BinaryPrefs::ForceSave();
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
    engine::Paths::SetDataDirOverride({});
    fs::remove_all(dir);
}

// The baseline: each file written to one fixed temporary, fsynced and renamed into place.
void FsyncAndRename(benchmark::State& state)
{
    const fs::path dir = BenchDir();
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < kKeys; ++k) {
            const std::vector<uint8_t> bytes = game::nrbf::NrbfWriter::Write(game::nrbf::Value(int32_t{round + k}));
            const fs::path target = dir / ("KEY_" + std::to_string(k) + ".marluxsave");
            const fs::path temp = fs::path(target) += ".tmp";
            int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
            ::fsync(fd);
            ::close(fd);
            std::rename(temp.c_str(), target.c_str());
        }
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
    fs::remove_all(dir);
}

BENCHMARK(FsyncAndRename)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ForceSave)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
