/*
 * Turns throng-sim's arguments into the options a match run reads, or into an exit that tells the
 * caller not to run. One loop takes the options in turn, and a value reaches its field only if its
 * reader returned one, so an option left out keeps its default. Failures do not end the loop; they
 * are looked at once after it, together with the one rule that spans two options.
 */
#include "SimCommandLine.h"

#include <cstdint>

namespace app {
namespace {

// Printed for --help and handed to the exit for a bad command line. Nothing ties it to the
// parser's branches, so a new option needs an entry in both.
const char* const kUsage =
    "usage: throng-sim [--matches N] [--seed S] [--map NAME[,NAME...]] [--config FILE] [--population K]\n"
    "                  [--json] [--data-dir DIR] [--fps F] [--match-seconds S] [--check-every N]\n"
    "                  [--away MINUTES] [--offline-level L] [--pilot autopilot|novice] [--draw] [--quiet]\n"
    "                  [--trace]\n"
    "--pilot novice steers the player's leader as a first-time player would: from what the camera shows, a\n"
    "human reaction time late, a little off the heading it means (default: the autopilot).\n"
    "--map takes one name or a comma-separated list that the matches take in turn.\n"
    "--away starts every match as if the game had been closed MINUTES before, and --offline-level raises the\n"
    "offline-earnings upgrade to at least L, so that the home screen's offline earnings have something to pay.\n"
    "--check-every N checks every body every N frames (default 10; 1: every frame); the team registry's rules\n"
    "are checked every frame either way.\n"
    "--draw builds every frame's draw list and HUD meshes as a window would (no GPU); by default a match is\n"
    "simulated only.\n"
    "Exit status: 0 when every match ended with its rules kept and its progress saved; 1 when a match broke a\n"
    "rule, did not end, could not load its map or could not save; 2 for a bad command line, --config or --map.\n";

} // namespace

SimCommandLine ParseSimCommandLine(const std::vector<std::string>& args)
{
    using sim::SimOptions;
    SimCommandLine result;
    SimOptions& o = result.options;
    CommandLine line("throng-sim", args);
    while (line.More()) {
        const std::string& a = line.Option();
        if (a == "--matches") {
            // The lower bound of 1 also keeps matches - 1 from going negative in the seed check
            // after the loop, where it is cast to unsigned.
            if (auto n = line.Integer(1, SimOptions::kMaxMatches))
                o.matches = static_cast<int>(*n);
        } else if (a == "--seed") {
            // The upper limit depends on --matches, which may come later on the line, so it is
            // checked after the loop: with 3 matches the largest seed is UINT64_MAX - 2.
            if (auto s = line.Unsigned())
                o.seed = *s;
        } else if (a == "--map") {
            // An empty value is let through so that MapListFault can refuse it and list the maps;
            // MatchRunner::Run skips its own check of an empty map.
            if (auto list = line.Text(/*allowEmpty=*/true)) {
                if (std::string fault = sim::MatchRunner::MapListFault(*list); !fault.empty())
                    line.Fail(fault);
                o.map = *list;
            }
        } else if (a == "--config") {
            // Only the name is kept here; MatchRunner reads the file once, before the first match.
            if (auto file = line.Text())
                o.configFile = *file;
        } else if (a == "--pilot") {
            if (auto pilot = line.Text()) {
                // PlayMatch compares only with "novice", so a misspelt pilot would otherwise play
                // as the autopilot.
                if (*pilot != "autopilot" && *pilot != "novice")
                    line.Fail("--pilot: \"" + *pilot + "\" is neither autopilot nor novice");
                o.pilot = *pilot;
            }
        } else if (a == "--population") {
            if (auto k = line.Number(SimOptions::kMinPopulation, SimOptions::kMaxPopulation,
                                     "(times the map's pedestrians)"))
                o.population = static_cast<float>(*k);
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--data-dir") {
            if (auto dir = line.Text())
                o.dataDir = *dir;
        } else if (a == "--fps") {
            if (auto fps = line.Number(SimOptions::kMinFps, SimOptions::kMaxFps, "(frames a match second)"))
                o.fps = *fps;
        } else if (a == "--check-every") {
            // A frame gets the full check when its count divides by N: with 10, frames 10, 20, 30.
            if (auto n = line.Integer(1, 1'000'000))
                o.checkEvery = static_cast<int>(*n);
        } else if (a == "--match-seconds") {
            if (auto s = line.Integer(1, SimOptions::kMaxMatchSeconds))
                o.matchSeconds = static_cast<int>(*s);
        } else if (a == "--away") {
            // PlayMatch turns the minutes into days, so 720 sets the last login back by 0.5; 0
            // leaves it untouched.
            if (auto m = line.Number(0, 100000, "(minutes)"))
                o.awayMinutes = *m;
        } else if (a == "--offline-level") {
            if (auto l = line.Integer(1, 1000))
                o.offlineLevel = static_cast<int>(*l);
        } else if (a == "--draw") {
            o.draw = true;
        } else if (a == "--quiet") {
            // Drops the progress line only; results and the reason for a failed run are still
            // printed.
            o.progress = false;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--help" || a == "-h") {
            // Returns at once, so help wins with status 0 even after a faulty option, and later
            // arguments are not read.
            result.exit = CommandLineExit{0, kUsage};
            return result;
        } else {
            line.Fail("unknown option " + a);
        }
    }
    // Match i plays seed S + i; the last one must still be a seed.
    if (!line.Failed() && o.seed > UINT64_MAX - static_cast<uint64_t>(o.matches - 1))
        line.Fail("--seed " + std::to_string(o.seed) + " with --matches " + std::to_string(o.matches) +
                  ": the last match's seed would pass " + std::to_string(UINT64_MAX));
    if (line.Failed())
        result.exit = line.Exit(kUsage);
    return result;
}

} // namespace app
