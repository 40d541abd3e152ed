#pragma once
// Plays whole matches headless: the real boot and game scenes in the engine's fixed-step mode, the save
// store and the SDK stand-in (ads resolved at once), the player's leader on autopilot. Each match gets a
// fresh engine seeded from the run's seed, so a seed and a configuration always replay the same match.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

struct SimOptions {
    int matches = 1;
    uint64_t seed = 1;
    std::string map;          // empty: the map the game would choose
    std::string configFile;   // remote-configuration payload for the SDK stand-in
    float population = 1;     // scales the spawner's neutral counts
    bool json = false;
    std::string dataDir;      // empty: the user's data folder
    double fps = 30;
    bool checkInvariants = true;
    bool progress = true;     // progress lines on stderr
    bool trace = false;       // the player's position, crowd and stick every 3 match seconds, on stderr
    int maxMatchSeconds = 900; // match seconds after which a match is abandoned as stuck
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

private:
    SimOptions _options;
};

} // namespace sim
