#pragma once
// The logic of the throng-save command-line tool, kept here so tests can drive it without a process:
//   throng-save [--dir DIR] list | get KEY | set KEY TYPE VALUE | delete KEY

#include <iosfwd>
#include <span>
#include <string>

namespace game {

class SaveTool {
public:
    /// args excludes the program name. Returns the exit code: 0 done, 1 no such key or a failed write,
    /// 2 bad usage. --dir points the data folder at DIR for the rest of the process.
    static int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err);
};

} // namespace game
