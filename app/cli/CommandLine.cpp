/*
 * Turns argument text into checked values and keeps the first fault for the exit message. The free
 * readers parse a string from end to end, so leftover characters refuse it. The class moves one
 * cursor, `_next`, over the arguments: Option takes the option's name and RawValue the argument
 * after it, which the typed readers hand to a free reader. A caller loops while More(), calls
 * Option, then reads that option's value, and asks for Exit once Failed() holds.
 */
#include "CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace app {
namespace {

std::string FormatNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

int Finish(const CommandLineExit& exit)
{
    std::fputs(exit.message.c_str(), exit.code == 0 ? stdout : stderr);
    return exit.code;
}

std::optional<int64_t> ReadInteger(std::string_view text, int64_t min, int64_t max)
{
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value, 10);
    // from_chars skips no spaces and takes no leading '+', so " 5" and "+5" are refused; "12abc"
    // parses as 12 but stops before the end.
    if (text.empty() || ec != std::errc() || stop != end || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<uint64_t> ReadUnsigned(std::string_view text)
{
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value, 10);
    if (text.empty() || ec != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::optional<double> ReadNumber(std::string_view text, double min, double max)
{
    // from_chars reads "nan" and "inf" as numbers and reports values beyond double as out of range.
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.empty() || ec != std::errc() || stop != end || !std::isfinite(value) || value < min || value > max)
        return std::nullopt;
    return value;
}

CommandLine::CommandLine(std::string program, std::vector<std::string> args)
    : _program(std::move(program)), _args(std::move(args))
{
}

const std::string& CommandLine::Option()
{
    // There is no bounds check here, hence the need for More() first. The copy in _option is what
    // later fault messages name, and the returned reference changes with the next call.
    _option = _args[_next++];
    return _option;
}

// An argument that is not a value stays unread, so the next Option() takes it. A negative number
// counts as an option here.
bool CommandLine::HasValue() const { return _next < _args.size() && !_args[_next].empty() && _args[_next][0] != '-'; }

std::optional<std::string> CommandLine::RawValue()
{
    // A leading '-' is no obstacle to a required value; Integer and Number rely on that to read
    // negative numbers.
    if (_next >= _args.size()) {
        Fail(_option + " needs a value");
        return std::nullopt;
    }
    return _args[_next++];
}

std::optional<std::string> CommandLine::Text(bool allowEmpty)
{
    std::optional<std::string> value = RawValue();
    if (value && value->empty() && !allowEmpty) {
        Fail(_option + " needs a value, not an empty one");
        return std::nullopt;
    }
    return value;
}

std::optional<int64_t> CommandLine::Integer(int64_t min, int64_t max)
{
    std::optional<std::string> text = RawValue();
    if (!text)
        return std::nullopt;
    std::optional<int64_t> value = ReadInteger(*text, min, max);
    if (!value)
        Fail(_option + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not \"" +
             *text + "\"");
    return value;
}

std::optional<uint64_t> CommandLine::Unsigned()
{
    std::optional<std::string> text = RawValue();
    if (!text)
        return std::nullopt;
    std::optional<uint64_t> value = ReadUnsigned(*text);
    if (!value)
        Fail(_option + " takes a whole number from 0 to " + std::to_string(UINT64_MAX) + ", not \"" + *text + "\"");
    return value;
}

std::optional<double> CommandLine::Number(double min, double max, std::string_view hint)
{
    std::optional<std::string> text = RawValue();
    if (!text)
        return std::nullopt;
    std::optional<double> value = ReadNumber(*text, min, max);
    if (!value) {
        std::string message = _option + " takes a number from " + FormatNumber(min) + " to " + FormatNumber(max);
        if (!hint.empty())
            message.append(" ").append(hint);
        Fail(message + ", not \"" + *text + "\"");
    }
    return value;
}

void CommandLine::Fail(const std::string& message)
{
    // A recorded fault also makes More() false, which ends the caller's loop.
    if (!_fault)
        _fault = _program + ": " + message + "\n";
}

CommandLineExit CommandLine::Exit(const std::string& usage) const { return {2, _fault.value_or("") + usage}; }

} // namespace app
