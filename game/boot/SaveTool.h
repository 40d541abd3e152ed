#pragma once
// The logic of the throng-save command-line tool, kept here so tests can drive it without a process:
//   throng-save [--dir DIR] list [--json] | get KEY | set KEY TYPE VALUE | delete KEY
// list prints one key a line (a key that could be misread, such as one holding a newline, in double quotes
// with backslash escapes), or with --json one JSON array of the keys.

#include <iosfwd>
#include <span>
#include <string>

namespace game {

class SaveTool {
public:
    /// args excludes the program name. Returns the exit code: 0 done; 1 no such key, a file that could not
    /// be read, written or deleted, or a folder that could not be listed (each with a line on err); 2 bad
    /// usage. --dir points the data folder at DIR for the rest of the process; a DIR that does not exist is
    /// refused (1) rather than created.
    static int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err);
};

} // namespace game
