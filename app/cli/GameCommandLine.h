#pragma once
// throng's command line: the window's options and the headless match's.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CommandLine.h"

namespace app {

struct GameOptions {
    bool headless = false;
    bool autopilot = false;
    int frames = -1;              // frames to run the window for; < 0: until it is closed
    std::optional<uint64_t> seed; // none: a random one in the window, 1 headless
    std::string dataDir;
    std::string map;
    std::string events;   // frame-timed window events (app/throng/WindowScript.h)
    std::string script;   // a script file of named steps (ScriptFile.h); runs in a window, whatever the display
    std::string shots;    // where the script's screenshots go; empty: "shots" in the working folder
    int matchSeconds = 0; // > 0: a match lasts this many real seconds
    std::vector<std::pair<long, std::string>> screenshots; // frame, PNG path
    double fpsReport = 0;                                  // seconds between frame-rate lines; 0: none
    int width = 0, height = 0;                             // window size in screen units; 0: the default
    int maxFps = 0;                                        // 0: the game's own target; -1: unlimited
    int matches = 0;      // > 0: quit when this many matches have ended and the home screen is back
    std::string gallery;  // non-empty: render the gallery views of every map into this folder, offscreen, and exit
    std::string scenario; // non-empty: open this scenario in the window instead of the game ("list": name them)
};

struct GameCommandLine {
    GameOptions options;
    std::optional<CommandLineExit> exit; // set: do not run; print its message and exit with its code
};

/// `args` are the arguments after the program name.
GameCommandLine ParseGameCommandLine(const std::vector<std::string>& args);

} // namespace app
