#pragma once
// Plays whole matches headless: the real boot and game scenes in the engine's fixed-step mode, the save
// store and the SDK stand-in (ads resolved at once), the player's leader on autopilot. Each match gets a
// fresh engine seeded from the run's seed, so a seed and a configuration always replay the same match.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace sim {

struct SimOptions {
    int matches = 1;
    uint64_t seed = 1;
    std::string map;        // empty: the map the game would choose; "A,B,C": match i plays entry i mod 3
    std::string configFile; // remote-configuration payload for the SDK stand-in
    float population = 1;   // scales the spawner's neutral counts
    bool json = false;
    std::string dataDir; // empty: the user's data folder
    double fps = 30;
    bool checkInvariants = true;
    int checkEvery = 10;       // frames from one full invariant check to the next (1: every frame); the
                               // registry's cheap rules run every frame either way
    bool progress = true;      // progress lines on stderr
    bool trace = false;        // the player's position, crowd and stick every 3 match seconds, on stderr
    int maxMatchSeconds = 900; // match seconds after which a match is abandoned as stuck
    int matchSeconds = 0;      // > 0: replaces the match length (real seconds), as the shorter-game record does
    /// Called after every frame of play (match running or over) with that frame's simulation cost in ms;
    /// benchmarks measure through it. The engine is the one playing the match.
    std::function<void(engine::Engine&, double frameMs)> onFrame;
};

struct TeamResult {
    int team = 0;
    std::string name;
    int size = 0;
    int kills = 0;
    bool alive = true;
};

struct FrameStats {
    double mean = 0, p50 = 0, p99 = 0, max = 0; // milliseconds of simulation per frame
};

struct MatchResult {
    uint64_t seed = 0;
    std::string map;
    double duration = 0; // match seconds
    int extraTimes = 0;
    int playerPlace = 0;
    bool playerDead = false;
    std::vector<TeamResult> ranking; // biggest first
    FrameStats frameMs;
    int frames = 0;
    double wallSeconds = 0;
    int bodies = 0;
    double peakRssMb = 0;
    double rssMb = 0;    // resident memory once the match's engine is gone and freed memory is handed back
    double heapMb = 0;   // heap still allocated at that point: the statics; a leak makes it grow
    std::string failure; // empty when every invariant held
    int64_t failureFrame = -1;
};

class MatchRunner {
public:
    explicit MatchRunner(SimOptions options) : _options(std::move(options)) {}
    /// Plays every match and prints the results; returns the process exit code.
    int Run(std::ostream& out);
    /// Plays one match with the given seed.
    MatchResult PlayMatch(uint64_t seed);

    static void Print(const MatchResult& result, std::ostream& out, bool json);
    static double PeakRssMb();
    /// Resident memory now (from /proc/self/statm), in MB; 0 where that file does not exist.
    static double CurrentRssMb();
    /// Bytes allocated and not yet freed, in MB, as the allocator counts them (a sanitizer's, else glibc's).
    static double HeapInUseMb();

private:
    SimOptions _options;
    int _played = 0; // matches played by this runner: picks the map of a map list
};

} // namespace sim
