#pragma once
// Reads a command line left to right for throng and throng-sim. Every value is checked whole and against its
// range before it is converted, so "nan", "1e40", "-1" or "12abc" are refused with a message naming the option
// instead of becoming some other number (or an out-of-range cast). The first fault ends the reading.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

/// A command line that does not run: print `message` (stdout when `code` is 0, as for --help, else stderr) and
/// exit with `code`. 2 is a bad command line.
struct CommandLineExit {
    int code = 0;
    std::string message;
};

/// Prints the message where it belongs and returns the exit code, for main to return.
int Finish(const CommandLineExit& exit);

/// A whole number in [min, max] written in decimal digits (a leading '-' allowed); nothing otherwise.
std::optional<int64_t> ReadInteger(std::string_view text, int64_t min, int64_t max);
/// A non-negative whole number up to 2^64 - 1 in decimal digits; nothing otherwise.
std::optional<uint64_t> ReadUnsigned(std::string_view text);
/// A finite decimal number in [min, max]; nothing for NaN, infinities, out-of-range values and trailing text.
std::optional<double> ReadNumber(std::string_view text, double min, double max);

class CommandLine {
public:
    /// `program` prefixes every message; `args` are the arguments after the program name.
    CommandLine(std::string program, std::vector<std::string> args);

    /// Whether there is another option to read and no fault so far.
    bool More() const { return !_fault && _next < _args.size(); }
    /// The next option; call only while More().
    const std::string& Option();
    /// Whether the argument after the current option exists and does not start with '-' (optional values).
    bool HasValue() const;

    /// The current option's value; nothing (and a fault) when it is missing or, unless allowEmpty, empty.
    std::optional<std::string> Text(bool allowEmpty = false);
    std::optional<int64_t> Integer(int64_t min, int64_t max);
    std::optional<uint64_t> Unsigned();
    /// `hint` follows the range in the message, e.g. "(times the map's pedestrians)".
    std::optional<double> Number(double min, double max, std::string_view hint = {});

    /// Records a fault: "<program>: <message>" followed by the usage text, exit code 2. The first one stays.
    void Fail(const std::string& message);
    bool Failed() const { return _fault.has_value(); }
    /// The exit for the recorded fault; call only when Failed().
    CommandLineExit Exit(const std::string& usage) const;
    const std::string& Program() const { return _program; }

private:
    std::optional<std::string> RawValue();

    std::string _program;
    std::vector<std::string> _args;
    size_t _next = 0;
    std::string _option;
    std::optional<std::string> _fault;
};

} // namespace app
