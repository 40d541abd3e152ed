/*
 * Turns throng's arguments into a GameCommandLine: either options to run with, or an exit holding
 * the message and code to stop with. CommandLine walks the arguments and converts the values; the
 * option names, their ranges and the rules between options are kept here. A value that CommandLine
 * refuses comes back empty with the fault already recorded, so a branch just leaves its option
 * alone. Once a fault is recorded the loop ends, the checks after it are passed over, and the exit
 * is made from that fault and the usage text.
 */
#include "GameCommandLine.h"

#include <climits>
#include <cstdio>

#include "MatchRunner.h"

namespace app {
namespace {

const char* const kUsage =
    "usage: throng [--headless] [--autopilot] [--map NAME] [--seed S] [--frames N] [--data-dir DIR]\n"
    "              [--size WxH] [--fps-report [SECONDS]] [--max-fps N] [--screenshot-after N PATH]\n"
    "              [--matches N] [--match-seconds N] [--events STEPS] [--script FILE [--shots DIR]]\n"
    "              [--scenario NAME] [--gallery DIR]\n"
    "  --headless   play one match without a window, on autopilot, and print the result\n"
    "  --autopilot  in the window, let the game steer your leader\n"
    "  --size       window size in screen units (default: portrait, 85% of the display height)\n"
    "  --fps-report log the frame rate every SECONDS (default 5) and a summary at exit\n"
    "  --max-fps    hold N frames a second instead of the game's target (0: unlimited)\n"
    "  --matches    quit once N matches have ended (with --autopilot: unattended runs)\n"
    "  --screenshot-after  save frame N of the window as a PNG at PATH (repeatable; opens the window even\n"
    "               without a display, and exits 1 when a picture could not be taken or written)\n"
    "  --match-seconds  a match lasts N real seconds (scripted and quick runs)\n"
    "  --events     feed the window events at given frames, e.g. \"60:key:space;90:drag:.5,.7,.6,.6,120\"\n"
    "               (see app/throng/WindowScript.h)\n"
    "  --script     play the steps of a script file in a window (see assets/scripts/ and the README), with\n"
    "               the screenshots in --shots DIR (default: shots); exits 1 at the first step that fails\n"
    "  --scenario   open one of the test scenes in the window instead of the game (--scenario list names them)\n"
    "  --gallery    draw the gallery views of every map (home, early match, crowd, behind the tallest building,\n"
    "               from above) offscreen into DIR as PNGs, then exit\n"
    "Exit status: 0 when the game ended normally and its progress was saved; 1 when it could not save, a\n"
    "headless match failed, a script step failed or a screenshot or gallery view could not be written; 2 for a\n"
    "bad command line, an unusable --data-dir or an unreadable script.\n";

constexpr int kMaxWindowSide = 16384; // screen units; beyond any display

/// "WxH" with both sides whole numbers from 1 to kMaxWindowSide.
bool ReadSize(const std::string& text, int& width, int& height)
{
    // The split is at the first 'x', so "800x600x2" gives "800" and "600x2", and the second is
    // refused as a whole number. An empty side, as in "800x", is refused the same way.
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    std::optional<int64_t> w = ReadInteger(std::string_view(text).substr(0, x), 1, kMaxWindowSide);
    std::optional<int64_t> h = ReadInteger(std::string_view(text).substr(x + 1), 1, kMaxWindowSide);
    if (!w || !h)
        return false;
    // Nothing is written until both sides have been accepted, so a refused size leaves the
    // caller's width and height as they were.
    width = static_cast<int>(*w);
    height = static_cast<int>(*h);
    return true;
}

} // namespace

// An option given twice keeps its last value, except --screenshot-after, which adds to a list.
// When exit is set, the options may be half filled.
GameCommandLine ParseGameCommandLine(const std::vector<std::string>& args)
{
    GameCommandLine result;
    GameOptions& o = result.options;
    CommandLine line("throng", args);
    while (line.More()) {
        const std::string& a = line.Option();
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--frames") {
            if (auto n = line.Integer(1, INT_MAX))
                o.frames = static_cast<int>(*n);
        } else if (a == "--seed") {
            if (auto s = line.Unsigned())
                o.seed = *s;
        } else if (a == "--data-dir") {
            if (auto dir = line.Text())
                o.dataDir = *dir;
        } else if (a == "--map") {
            // An empty name is let through to MapListFault, which decides on it along with the
            // other names. Storing the name after a fault changes nothing, since the exit is then
            // set.
            if (auto name = line.Text(/*allowEmpty=*/true)) {
                if (std::string fault = sim::MatchRunner::MapListFault(*name); !fault.empty())
                    line.Fail(fault);
                o.map = *name;
            }
        } else if (a == "--events") {
            if (auto steps = line.Text())
                o.events = *steps;
        } else if (a == "--script") {
            if (auto file = line.Text())
                o.script = *file;
        } else if (a == "--shots") {
            if (auto dir = line.Text())
                o.shots = *dir;
        } else if (a == "--match-seconds") {
            if (auto n = line.Integer(1, sim::SimOptions::kMaxMatchSeconds))
                o.matchSeconds = static_cast<int>(*n);
        } else if (a == "--gallery") {
            if (auto dir = line.Text())
                o.gallery = *dir;
        } else if (a == "--scenario") {
            if (auto name = line.Text())
                o.scenario = *name;
        } else if (a == "--screenshot-after") {
            auto frame = line.Integer(0, INT_MAX);
            // The path is read only if the frame number was accepted, and a pair is stored only
            // when both are there.
            auto path = frame ? line.Text() : std::nullopt;
            if (frame && path)
                o.screenshots.emplace_back(static_cast<long>(*frame), *path);
        } else if (a == "--fps-report") {
            // The default goes in first because the seconds may be left out. "--fps-report
            // --autopilot" keeps 5, since a value cannot start with '-' here; "--fps-report 2"
            // replaces it with 2.
            o.fpsReport = 5;
            if (line.HasValue())
                if (auto seconds = line.Number(0.5, 3600, "(seconds)"))
                    o.fpsReport = *seconds;
        } else if (a == "--matches") {
            if (auto n = line.Integer(1, sim::SimOptions::kMaxMatches))
                o.matches = static_cast<int>(*n);
        } else if (a == "--max-fps") {
            // In maxFps 0 already means the game's own target, so the command line's 0 for
            // unlimited is stored as -1.
            if (auto n = line.Integer(0, 1000))
                o.maxFps = *n == 0 ? -1 : static_cast<int>(*n);
        } else if (a == "--size") {
            if (auto size = line.Text())
                if (!ReadSize(*size, o.width, o.height))
                    line.Fail("--size takes WxH, each a whole number from 1 to " + std::to_string(kMaxWindowSide) +
                              ", not \"" + *size + "\"");
        } else if (a == "--help" || a == "-h") {
            // Help ends the reading at once: options after it are not looked at and the
            // combination checks do not run.
            result.exit = CommandLineExit{0, kUsage};
            return result;
        } else {
            line.Fail("unknown option " + a);
        }
    }
    // Combinations are checked once the reading is over, so --shots may stand before --script.
    // Failed() is tested in front so that these checks do not run on options a fault left half
    // read.
    if (!line.Failed() && !o.shots.empty() && o.script.empty())
        line.Fail("--shots is where --script puts its screenshots; give a --script too");
    if (!line.Failed() && !o.script.empty() && (o.headless || !o.scenario.empty() || !o.gallery.empty()))
        line.Fail("--script plays in the game's window; it cannot be combined with --headless, --scenario or "
                  "--gallery");
    if (!line.Failed() && !o.screenshots.empty() && (o.headless || !o.gallery.empty()))
        line.Fail("--screenshot-after saves frames of the game's window; it cannot be combined with --headless or "
                  "--gallery");
    if (line.Failed())
        result.exit = line.Exit(kUsage);
    return result;
}

} // namespace app
