#pragma once
// throng-sim's command line, read into the runner's options.

#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "MatchRunner.h"

namespace app {

struct SimCommandLine {
    sim::SimOptions options;
    std::optional<CommandLineExit> exit; // set: do not run; print its message and exit with its code
};

/// `args` are the arguments after the program name.
SimCommandLine ParseSimCommandLine(const std::vector<std::string>& args);

} // namespace app
