#pragma once
// Plays whole matches headless: the real boot and game scenes in the engine's fixed-step mode, the save
// store and the SDK stand-in (ads resolved at once), the player's leader on autopilot. Each match gets a
// fresh engine seeded from the run's seed, so a seed and a configuration always replay the same match.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace sim {

struct SimOptions {
    // What the runner can play; the command lines refuse values outside these before converting them.
    static constexpr int kMaxMatches = 1'000'000;
    static constexpr double kMinPopulation = 0.01, kMaxPopulation = 10; // 10: about 15,000 pedestrians
    static constexpr double kMinFps = 1, kMaxFps = 1000;
    static constexpr int kMaxMatchSeconds = 600; // stays below the 900 match seconds after which a match is stuck

    int matches = 1;
    uint64_t seed = 1;
    std::string map;        // empty: the map the game would choose; "A,B,C": match i plays entry i mod 3
    std::string configFile; // remote-configuration payload for the SDK stand-in; read once, refused when unusable
    float population = 1;   // scales the spawner's neutral counts
    bool json = false;
    std::string pilot = "autopilot"; // who steers the player's leader: "autopilot" or "novice" (NovicePilot)
    std::string dataDir;             // empty: the user's data folder
    double fps = 30;
    bool checkInvariants = true;
    bool draw = false;         // true: every frame also builds the draw list and the HUD's meshes, as a window would
    int checkEvery = 10;       // frames from one full invariant check to the next (1: every frame); the
                               // registry's cheap rules run every frame either way
    bool progress = true;      // progress on `diagnostics`: one updating line on a terminal, whole lines in a log
    bool trace = false;        // the player's position, crowd and stick every 3 match seconds, on stderr
    int maxMatchSeconds = 900; // match seconds after which a match is abandoned as stuck
    int matchSeconds = 0;      // > 0: replaces the match length (real seconds), as the shorter-game record does
    double awayMinutes = 0;    // > 0: each match starts as if the game had been closed this long (offline earnings)
    int offlineLevel = 0;      // > 0: the offline-earnings upgrade is at least at this level before each match
    std::string program = "throng-sim"; // names the runner in its messages
    FILE* diagnostics = stderr;         // progress and the reasons a run stops; not owned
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

struct OfferResult {
    std::string offer;  // "extra_members", "offline_earnings", "half_time", "extra_time", "double_reward", ...
    std::string answer; // the autopilot's seeded choice
};

struct UpgradeResult {
    std::string upgrade; // "Crowd", "Magnet", "Katamari", "Offline"
    int level = 0;       // the level reached
    double price = 0;    // 0 for a level taken with a video
    std::string via;     // "currency", "video" or "top_up"
};

struct FrameStats {
    double mean = 0, p50 = 0, p99 = 0, max = 0; // milliseconds of simulation per frame
};

/// How the opponents' heading searches decided over the match, all opponents together.
struct HeadingCounts {
    int flee = 0, chase = 0, gather = 0, random = 0;
};

struct MatchResult {
    uint64_t seed = 0;
    std::string map;
    double duration = 0;                 // match seconds
    int extraTimes = 0;                  // extra times taken
    std::vector<OfferResult> offers;     // every offer the screens showed, with its answer, in order
    std::vector<UpgradeResult> upgrades; // what the autopilot bought on the home screen before the match
    double magnetSeconds = 0;            // the start magnet's seconds, 0 when the match had none
    int magnetGrabs = 0;                 // pedestrians it grabbed
    int playerPlace = 0;
    std::string pilot;          // who steered the player's leader
    double balance = 0;         // the population currency once the match paid out
    double cheapestUpgrade = 0; // the cheapest upgrade level bought with currency at that moment; 0: none left
    bool playerDead = false;
    std::vector<TeamResult> ranking; // biggest first
    std::vector<std::string> skins;  // the skin id each team wore, team 1 first
    HeadingCounts headings;
    FrameStats frameMs;
    int frames = 0;
    double wallSeconds = 0;
    int bodies = 0;
    double peakRssMb = 0;
    double rssMb = 0;    // resident memory once the match's engine is gone and freed memory is handed back
    double heapMb = 0;   // heap still allocated at that point: the statics; a leak makes it grow
    std::string failure; // empty when every invariant held
    int64_t failureFrame = -1;
    std::string error; // why the match could not be played or kept (its map, --config, the save); empty when none
};

class ProgressLine;

class MatchRunner {
public:
    explicit MatchRunner(SimOptions options);
    ~MatchRunner();
    /// Plays every match and prints the results; returns the process exit code: 2 when the data folder, the
    /// map list or the remote configuration cannot be used (nothing is played), 1 when a match broke a rule,
    /// did not end, could not load its map or could not save its progress (the run stops there), else 0.
    int Run(std::ostream& out);
    /// Plays one match with the given seed.
    MatchResult PlayMatch(uint64_t seed);

    /// Empty when every comma-separated entry of `list` names one of the game's maps (earlier names count),
    /// else what is wrong, naming the maps there are.
    static std::string MapListFault(std::string_view list);
    /// Empty when dir is a folder or can be made one, else what is wrong, naming --data-dir (a path too long
    /// for the system, a loop of links, a file in the way).
    static std::string DataDirFault(const std::string& dir);
    /// Writes the save store and the preferences to disk; false when either could not be written (the stores

    static void Print(const MatchResult& result, std::ostream& out, bool json);
    static double PeakRssMb();
    /// Resident memory now (from /proc/self/statm), in MB; 0 where that file does not exist.
    static double CurrentRssMb();
    /// Bytes allocated and not yet freed, in MB, as the allocator counts them (a sanitizer's, else glibc's).
    static double HeapInUseMb();

private:
    /// Reads --config once; empty when there is none or it is usable, else why it is not.
    const std::string& ConfigFault();

    SimOptions _options;
    int _played = 0;                         // matches played by this runner: picks the map of a map list
    std::optional<std::string> _configFault; // set once --config was read
    std::optional<nlohmann::json> _config;   // the payload read from --config
    std::unique_ptr<ProgressLine> _progress; // null when progress is off
    std::string _label;                      // the progress line's match, e.g. "throng-sim: match 2 of 9 (seed 3)"
};

} // namespace sim
