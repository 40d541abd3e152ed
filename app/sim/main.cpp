// throng-sim: plays whole matches headless, faster than real time, and checks the crowd's book-keeping.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "MatchRunner.h"

namespace {

// Ends the process, so the lambdas in main can call it on an error path without giving back a
// value. A nonzero code sends the text to stderr, which keeps it out of results piped from stdout.
[[noreturn]] void Usage(int code)
{
    std::fprintf(code ? stderr : stdout,
                 "usage: throng-sim [--matches N] [--seed S] [--map NAME] [--config FILE] [--population K]\n"
                 "                  [--json] [--data-dir DIR] [--fps F] [--match-seconds S] [--check-every N]\n"
                 "                  [--quiet] [--trace]\n"
                 "--map takes one name or a comma-separated list that the matches take in turn.\n"
                 "--check-every N checks every body every N frames (default 10; 1: every frame).\n");
    std::exit(code);
}

} // namespace

int main(int argc, char** argv)
{
    sim::SimOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i onto it, so the loop's own ++i then
        // steps past both: for "--seed 7" at i = 1 it returns "7" and leaves i at 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "throng-sim: %s needs a value\n", a.c_str());
                Usage(2);
            }
            return argv[++i];
        };
        auto number = [&](double min) {
            std::string v = value();
            char* end = nullptr;
            double d = std::strtod(v.c_str(), &end);
            // strtod must have read something and stopped at the end of the text: "abc" converts
            // nothing and "12x" stops at the x, so both are refused, as is a number below min.
            if (end == v.c_str() || *end || d < min) {
                std::fprintf(stderr, "throng-sim: %s takes a number of at least %g, not \"%s\"\n", a.c_str(), min, v.c_str());
                Usage(2);
            }
            return d;
        };
        // Options that hold whole numbers drop a fraction in the cast: 2.7 passes the minimum of 1
        // and becomes 2.
        if (a == "--matches")
            options.matches = static_cast<int>(number(1));
        else if (a == "--seed")
            options.seed = static_cast<uint64_t>(number(0));
        else if (a == "--map")
            options.map = value();
        else if (a == "--config")
            options.configFile = value();
        else if (a == "--population")
            options.population = static_cast<float>(number(0.01));
        else if (a == "--json")
            options.json = true;
        else if (a == "--data-dir")
            options.dataDir = value();
        else if (a == "--fps")
            options.fps = number(1);
        else if (a == "--match-seconds")
            options.matchSeconds = static_cast<int>(number(1));
        else if (a == "--check-every")
            options.checkEvery = static_cast<int>(number(1));
        else if (a == "--quiet")
            options.progress = false;
        else if (a == "--trace")
            options.trace = true;
        else if (a == "--help" || a == "-h")
            Usage(0);
        else {
            std::fprintf(stderr, "throng-sim: unknown option %s\n", a.c_str());
            Usage(2);
        }
    }
    // What Run returns becomes the exit code; bad arguments have already left with 2.
    return sim::MatchRunner(options).Run(std::cout);
}
