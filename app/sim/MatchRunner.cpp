#include "MatchRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sys/resource.h>
#include <unistd.h>

#include "Invariants.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Preferences.h"
#include "engine/input/Input.h"
#include "engine/platform/NullWindow.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/Managers/GameManager.h"
#include "game/Managers/GameScene.h"
#include "game/Managers/LevelMapsManager.h"
#include "game/Managers/MinionManager.h"
#include "game/Managers/SpawnManager.h"
#include "game/Managers/TimerManager.h"
#include "game/boot/ABTestLoader.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/BootScene.h"
#include "game/crowd/MinionLeader.h"
#include "game/services/HeadlessNimbraSdk.h"
#include "game/services/Nimbra.h"

// Present when a sanitizer runtime is linked in (it replaces malloc); null otherwise.
extern "C" void __sanitizer_purge_allocator() __attribute__((weak));
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace sim {
namespace {

FrameStats Summarise(std::vector<double> ms)
{
    FrameStats s;
    if (ms.empty())
        return s;
    double sum = 0;
    for (double v : ms)
        sum += v;
    s.mean = sum / double(ms.size());
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * double(ms.size() - 1) + 0.5))]; };
    s.p50 = at(0.5);
    s.p99 = at(0.99);
    s.max = ms.back();
    return s;
}

/// One entry of a comma-separated map list, by match number; a single name (or none) for every match.
std::string MapForMatch(const std::string& list, int match)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        if (comma > start)
            names.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return names.empty() ? std::string() : names[static_cast<size_t>(match) % names.size()];
}

} // namespace

double MatchRunner::PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // Linux reports kilobytes
}

double MatchRunner::HeapInUseMb()
{
    if (__sanitizer_get_current_allocated_bytes)
        return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
    const struct mallinfo2 info = mallinfo2(); // every arena: chunks in use plus mmapped blocks
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double MatchRunner::CurrentRssMb()
{
    // statm: total and resident pages; getrusage only knows the peak.
    std::ifstream statm("/proc/self/statm");
    long long totalPages = 0, residentPages = 0;
    if (!(statm >> totalPages >> residentPages))
        return 0;
    return static_cast<double>(residentPages) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

MatchResult MatchRunner::PlayMatch(uint64_t seed)
{
    MatchResult result;
    result.seed = seed;

    engine::Input::Reset();
    game::BinaryPrefs::ResetCache();
    engine::Preferences::Reset();
    auto sdk = std::make_unique<game::HeadlessNimbraSdk>(/*watchRewardedVideos=*/true);
    if (!_options.configFile.empty())
        sdk->SetRemoteConfigFile(_options.configFile);
    game::Nimbra::Install(std::move(sdk));

    engine::EngineSettings settings;
    settings.fixedStep = 1.0 / _options.fps;
    settings.seed = seed;
    auto engine = std::make_unique<engine::Engine>(settings);
    // The null window runs the same input frame a real one does, so the autopilot's stick reaches the game.
    engine::NullWindow window;
    window.Attach(*engine);

    game::GameSceneOptions scene;
    scene.headless = true;
    scene.autopilot = true;
    scene.populationScale = _options.population;
    scene.mapOverride = MapForMatch(_options.map, _played++);
    game::RegisterBootScene();
    game::RegisterGameScene(scene);
    engine->scenes().LoadSceneImmediately(0);
    // The shorter-game record is built in, never fetched, so setting it on the loader before the game scene
    // starts is how a shorter match is configured.
    if (_options.matchSeconds > 0)
        if (game::ABTestLoader* loader = game::ABTestLoader::Instance()) {
            loader->ShorterGameConfig.IsGametimeDifferent = true;
            loader->ShorterGameConfig.NewGameTime = _options.matchSeconds;
            // the clock shows 120 for 90 real seconds by default; keep that proportion
            loader->ShorterGameConfig.NewTimeDisplay = _options.matchSeconds * 4 / 3;
        }

    InvariantChecker invariants;
    std::vector<double> frameMs;
    bool over = false;
    const int maxFrames = static_cast<int>(_options.maxMatchSeconds * _options.fps) + 600;
    auto wallStart = std::chrono::steady_clock::now();
    for (int frame = 0; frame < maxFrames && !over; ++frame) {
        auto t0 = std::chrono::steady_clock::now();
        engine->Step();
        auto t1 = std::chrono::steady_clock::now();
        game::GameManager* match = game::GameManager::Instance();
        if (!match)
            continue; // still booting
        if (match->GameRunning() || match->IsGameOver()) {
            const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
            frameMs.push_back(ms);
            if (_options.onFrame)
                _options.onFrame(*engine, ms);
        }
        if (_options.checkInvariants && result.failure.empty() && match->GameRunning()) {
            const bool full = engine->clock().frameCount % std::max(1, _options.checkEvery) == 0;
            if (auto broken = invariants.Check(*engine->scenes().ActiveScene(), engine->clock().frameCount,
                                               engine->clock().deltaTime, full)) {
                result.failure = broken->rule;
                result.failureFrame = broken->frame;
                over = true;
            }
        }
        if (match->IsGameOver()) {
            game::MinionManager* registry = game::MinionManager::Instance();
            for (game::MinionLeader* leader : registry->GetOrderedLeaderList())
                result.ranking.push_back({leader->GetTeamID(), leader->PlayerName, leader->GetTeamSize(),
                                          registry->GetNbKill(leader->GetTeamID()), !leader->IsDead});
            game::MinionLeader* player = registry->GetLeader(1);
            result.playerDead = player && player->IsDead;
            result.playerPlace = result.playerDead ? match->GetDeadRanking() : registry->GetPlayerPosition();
            if (game::TimerManager* timer = game::TimerManager::Instance()) {
                result.duration = timer->GetPlayedTime();
                result.extraTimes = timer->ExtraTimesGiven();
            }
            if (game::LevelMapsManager* maps = game::LevelMapsManager::Instance())
                result.map = maps->GetMapName();
            invariants.Check(*engine->scenes().ActiveScene(), engine->clock().frameCount, 0);
            result.bodies = invariants.Bodies();
            over = true;
        }
        if (_options.trace && frame % 90 == 0 && match->GameRunning())
            if (game::MinionManager* registry = game::MinionManager::Instance())
                if (game::MinionLeader* player = registry->GetLeader(1)) {
                    engine::Vec3 p = player->transform().position();
                    std::fprintf(stderr, "trace %d: player (%.1f, %.1f) size %d axes (%.2f, %.2f)\n", frame, p.x, p.z,
                                 player->GetTeamSize(), engine::Input::GetAxis("Horizontal"),
                                 engine::Input::GetAxis("Vertical"));
                }
        if (_options.progress && frame % 300 == 0 && match->GameRunning())
            std::fprintf(stderr, "  match %llu: %.0f s played\r", static_cast<unsigned long long>(seed),
                         game::TimerManager::Instance() ? game::TimerManager::Instance()->GetPlayedTime() : 0.0);
    }
    if (!over && result.failure.empty())
        result.failure = "the match did not end within " + std::to_string(_options.maxMatchSeconds) + " match seconds";
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    result.frames = static_cast<int>(frameMs.size());
    result.frameMs = Summarise(std::move(frameMs));

    window.Detach();
    engine.reset();
    game::BinaryPrefs::ForceSave(); // headless runs save at exit, as a window would on losing focus
    engine::Preferences::Save();
    result.peakRssMb = PeakRssMb();
    // Freed memory the allocator keeps (glibc's free lists, a sanitizer's quarantine) would make this a high-water
    // mark of the matches so far; handed back first, what remains is what the process still holds.
    if (__sanitizer_purge_allocator)
        __sanitizer_purge_allocator();
    else
        malloc_trim(0);
    result.rssMb = CurrentRssMb();
    result.heapMb = HeapInUseMb();
    return result;
}

void MatchRunner::Print(const MatchResult& r, std::ostream& out, bool json)
{
    if (json) {
        nlohmann::json j;
        j["seed"] = r.seed;
        j["map"] = r.map;
        j["duration"] = r.duration;
        j["extra_times"] = r.extraTimes;
        j["player_place"] = r.playerPlace;
        j["ranking"] = nlohmann::json::array();
        for (const TeamResult& t : r.ranking)
            j["ranking"].push_back({{"team", t.team}, {"name", t.name}, {"size", t.size + 1}, {"kills", t.kills}, {"alive", t.alive}});
        j["frame_ms"] = {{"mean", r.frameMs.mean}, {"p50", r.frameMs.p50}, {"p99", r.frameMs.p99}, {"max", r.frameMs.max}};
        j["bodies"] = r.bodies;
        j["peak_rss_mb"] = r.peakRssMb;
        j["rss_mb"] = r.rssMb;
        j["heap_mb"] = r.heapMb;
        j["frames"] = r.frames;
        j["wall_seconds"] = r.wallSeconds;
        j["player_dead"] = r.playerDead;
        if (!r.failure.empty())
            j["failure"] = {{"frame", r.failureFrame}, {"rule", r.failure}};
        out << j.dump() << "\n";
        return;
    }
    char line[256];
    std::snprintf(line, sizeof line, "Match seed %llu on %s: %.1f match seconds, %d extra time%s, player %s, place %d\n",
                  static_cast<unsigned long long>(r.seed), r.map.c_str(), r.duration, r.extraTimes,
                  r.extraTimes == 1 ? "" : "s", r.playerDead ? "killed" : "alive", r.playerPlace);
    out << line;
    out << "  place  team  name              size  kills  alive\n";
    int place = 1;
    for (const TeamResult& t : r.ranking) {
        std::snprintf(line, sizeof line, "  %5d  %4d  %-16s  %4d  %5d  %s\n", place++, t.team, t.name.c_str(), t.size + 1,
                      t.kills, t.alive ? "yes" : "no");
        out << line;
    }
    std::snprintf(line, sizeof line,
                  "  frame ms: mean %.3f  p50 %.3f  p99 %.3f  max %.3f   (%d frames, %.1fx real time)\n"
                  "  bodies at the end: %d   resident memory: %.1f MB now, %.1f MB peak; heap in use %.2f MB\n",
                  r.frameMs.mean, r.frameMs.p50, r.frameMs.p99, r.frameMs.max, r.frames,
                  r.wallSeconds > 0 ? r.duration / r.wallSeconds : 0.0, r.bodies, r.rssMb, r.peakRssMb, r.heapMb);
    out << line;
    if (!r.failure.empty())
        out << "  INVARIANT BROKEN at frame " << r.failureFrame << ": " << r.failure << "\n";
}

int MatchRunner::Run(std::ostream& out)
{
    if (!_options.dataDir.empty())
        engine::Paths::SetDataDirOverride(_options.dataDir);
    int failures = 0;
    for (int i = 0; i < _options.matches; ++i) {
        uint64_t seed = _options.seed + static_cast<uint64_t>(i);
        if (_options.progress)
            std::fprintf(stderr, "throng-sim: match %d of %d (seed %llu)\n", i + 1, _options.matches,
                         static_cast<unsigned long long>(seed));
        MatchResult r = PlayMatch(seed);
        Print(r, out, _options.json);
        out.flush();
        if (!r.failure.empty()) {
            std::fprintf(stderr, "throng-sim: frame %lld: %s\n", static_cast<long long>(r.failureFrame), r.failure.c_str());
            ++failures;
            break; // the first broken rule is the one worth reading
        }
    }
    return failures ? 1 : 0;
}

} // namespace sim
