/*
 * Turns a script's JSON text into a flat list of ScriptStep, and holds the key, clock and log-line
 * helpers that go with the steps. LoadScript reads the file and hands its text to ParseScript,
 * which checks the outer object and passes the array to ReadSteps. That makes a StepReader for
 * each item and calls itself for a repeat's steps, so that nesting ends up as jumps between
 * positions in one list. The first fault stops the reading: it is written to the error string
 * passed down through the calls, and the steps read so far are dropped.
 */
#include "ScriptFile.h"

#include <SDL_scancode.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "CommandLine.h"
#include "engine/core/FileRead.h"
#include "engine/core/JsonParse.h"

namespace app {
namespace {

using Action = ScriptStep::Action;
using nlohmann::json;

constexpr size_t kMaxSteps = 1000;
// Cast to int so that messages say "3600"; std::to_string of the double would give "3600.000000".
const std::string kMaxSecondsText = std::to_string(static_cast<int>(ScriptStep::kMaxSeconds));
constexpr double kMaxClockJump = 400.0 * 86400; // a little over a year

// StepReader finds a step's action in this table, Known accepts its names as fields, and
// ActionName reads it backwards for the log. EndRepeat is left out, so a script cannot write one;
// ReadSteps makes it.
const std::pair<const char*, Action> kActions[] = {
    {"wait", Action::Wait},     {"gone", Action::Gone}, {"click", Action::Click},       {"tap", Action::Tap},
    {"key", Action::Key},       {"type", Action::Type}, {"play", Action::Play},         {"clock", Action::Clock},
    {"pause", Action::Pause},   {"shot", Action::Shot}, {"relaunch", Action::Relaunch}, {"expect", Action::Expect},
    {"repeat", Action::Repeat},
};
// Counts the top level too: ReadSteps refuses a repeat when depth + 1 reaches 4, so repeats go
// three deep.
constexpr size_t kMaxDepth = 4; // repeats inside repeats

const char* ActionName(Action action)
{
    for (const auto& [name, a] : kActions)
        if (a == action)
            return name;
    return "?";
}

std::string Join(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : "|") + n;
    return out;
}

// "A|B" into its names; false when a name is empty or a path has an empty part.
bool SplitTargets(const std::string& text, std::vector<std::string>& out)
{
    std::stringstream in(text);
    std::string name;
    while (std::getline(in, name, '|')) {
        if (name.empty() || name.front() == '/' || name.back() == '/' || name.find("//") != std::string::npos)
            return false;
        out.push_back(name);
    }
    // getline yields nothing for an empty text and drops the empty part after a last '|', so ""
    // and "A|" get past the loop and are refused here. "A||B" is refused in the loop.
    return !out.empty() && text.back() != '|';
}

// A shot's file name stays inside the shots folder: no folders, no dots first, no odd characters.
bool SafeShotName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || name.front() == '.')
        return false;
    // The cast keeps isalnum defined for bytes above 127, which are negative where char is signed.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}

// Reads one item of a steps array and is used for a single Read(). It keeps references to the item
// and the error string, so both must outlive it. After a fault the half-filled _step is dropped.
class StepReader {
public:
    StepReader(const json& object, size_t index, std::string& error) : _o(object), _error(error)
    {
        _step.index = index;
    }

    // Goes from the general to the particular: one action, no unknown fields, the fields the
    // actions share, then the action's own value. This order decides which message a step with
    // several faults gets.
    std::optional<ScriptStep> Read()
    {
        if (!_o.is_object())
            return Fail("is not an object");
        const char* found = nullptr;
        // The loop runs on after a match to catch a second action: {"click": "A", "tap": "B"} is
        // refused, with both named.
        for (const auto& [name, action] : kActions)
            if (_o.contains(name)) {
                if (found)
                    return Fail(std::string("has two actions, \"") + found + "\" and \"" + name + "\"");
                found = name;
                _step.action = action;
            }
        if (!found)
            return Fail("has no action (one of wait, gone, click, tap, key, type, play, clock, relaunch, pause, "
                        "shot, expect, repeat)");
        for (const auto& [key, value] : _o.items())
            if (!Known(key))
                return Fail("has an unknown field \"" + key + "\"");
        if (!Common())
            return std::nullopt;
        const json& v = _o[found];
        switch (_step.action) {
        case Action::Wait:
        case Action::Gone:
        case Action::Click:
        case Action::Tap:
        case Action::Play:
        case Action::Expect:
            if (!v.is_string() || !SplitTargets(v.get<std::string>(), _step.targets))
                return Fail(std::string("\"") + found + "\" takes a name (or names separated by '|')");
            if (_step.action == Action::Expect && !ExpectFields())
                return std::nullopt;
            break;
        case Action::Key:
            if (!v.is_string() || !ScriptKeyCode(v.get<std::string>()))
                return Fail("unknown key " + v.dump() +
                            " (space enter escape backspace w a s d up down left right f3 f11 f12)");
            _step.text = v.get<std::string>();
            if (_o.contains("times")) {
                const json& t = _o.at("times");
                // Only JSON integers pass, so 3.0 is refused. The range is checked in 64 bits
                // before the narrowing: 4294967297 cut to a 32-bit int would pass as 1.
                if (!t.is_number_integer() || t.get<int64_t>() < 1 || t.get<int64_t>() > ScriptStep::kMaxTimes)
                    return Fail("\"times\" takes a whole number from 1 to " + std::to_string(ScriptStep::kMaxTimes));
                _step.times = t.get<int>();
            }
            break;
        case Action::Type:
            if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().size() > 256)
                return Fail("\"type\" takes some text, at most 256 bytes");
            _step.text = v.get<std::string>();
            break;
        case Action::Clock: {
            // A value that is not a string is treated like an unreadable jump. "+2d" gives 172800
            // and passes; "+0s" reads as 0 and is refused below, as is "+401d", above the limit of
            // 34560000.
            const std::optional<double> jump = v.is_string() ? ReadClockJump(v.get<std::string>()) : std::nullopt;
            if (!jump || *jump <= 0 || *jump > kMaxClockJump)
                return Fail("\"clock\" takes a jump ahead like \"+90s\", \"+15m\", \"+3h\" or \"+2d\", up to 400 days");
            _step.seconds = *jump;
            _step.text = v.get<std::string>();
            break;
        }
        case Action::Relaunch:
            // Compared as JSON values, so 1 and "true" are refused as well as false.
            if (v != true)
                return Fail("\"relaunch\" takes true");
            break;
        case Action::Pause:
            if (!Seconds(v, _step.seconds))
                return Fail("\"pause\" takes seconds from 0 to " + kMaxSecondsText);
            break;
        case Action::Shot:
            if (!v.is_string() || !SafeShotName(v.get<std::string>()))
                return Fail("\"shot\" takes a file name without folders (letters, digits, '_', '-', '.'), not " +
                            v.dump());
            _step.text = v.get<std::string>();
            // The length test comes first because size() - 4 would wrap around for a shorter name.
            // "01_home" becomes "01_home.png"; case counts, so "a.PNG" becomes "a.PNG.png".
            if (_step.text.size() < 4 || _step.text.compare(_step.text.size() - 4, 4, ".png") != 0)
                _step.text += ".png";
            break;
        case Action::Repeat:
            // Only the array itself is checked here; ReadSteps reads the steps in it once this one
            // is in the list.
            if (!v.is_array() || v.empty())
                return Fail("\"repeat\" takes the steps to repeat, at least one");
            if (!RepeatFields())
                return std::nullopt;
            break;
        case Action::EndRepeat:
            return Fail("has no action");
        }
        return _step;
    }

private:
    // One list of extra fields serves the actions together, so a field is matched by name alone. A
    // new field has to be added here, or steps using it are refused.
    static bool Known(const std::string& key)
    {
        for (const auto& [name, action] : kActions)
            if (key == name)
                return true;
        for (const char* k : {"timeout", "note", "skip", "times", "text", "contains", "shown", "max", "until"})
            if (key == k)
                return true;
        return false;
    }

    static bool Seconds(const json& v, double& out)
    {
        if (!v.is_number())
            return false;
        const double s = v.get<double>();
        if (!std::isfinite(s) || s < 0 || s > ScriptStep::kMaxSeconds)
            return false;
        out = s;
        return true;
    }

    bool Common()
    {
        // Seconds accepts 0 and stores it before the second test reads the timeout, so that test
        // is what refuses 0. Without the field the default stays.
        if (_o.contains("timeout") && (!Seconds(_o.at("timeout"), _step.timeout) || _step.timeout <= 0))
            return Error("\"timeout\" takes seconds above 0, up to " + kMaxSecondsText);
        // Must come before the value() calls below, which throw when the field holds something
        // other than text.
        for (const char* field : {"note", "skip"})
            if (_o.contains(field) && !_o[field].is_string())
                return Error(std::string("\"") + field + "\" takes text");
        _step.note = _o.value("note", "");
        _step.skip = _o.value("skip", "");
        // An empty skip in the step means that it runs, so an empty reason is refused instead of
        // being lost.
        if (_o.contains("skip") && _step.skip.empty())
            return Error("\"skip\" takes the reason the step does not run");
        return true;
    }

    bool ExpectFields()
    {
        // "shown" is read before the texts because they are refused when it is false.
        if (_o.contains("shown")) {
            if (!_o.at("shown").is_boolean())
                return Error("\"shown\" takes true or false");
            _step.shown = _o.at("shown").get<bool>();
        }
        if (_o.contains("text") && _o.contains("contains"))
            return Error("takes \"text\" or \"contains\", not both");
        for (const char* field : {"text", "contains"})
            if (_o.contains(field)) {
                if (!_o[field].is_string())
                    return Error(std::string("\"") + field + "\" takes text");
                if (!_step.shown)
                    return Error(std::string("\"") + field + "\" cannot be checked on what does not show");
                _step.text = _o[field].get<std::string>();
                _step.contains = std::string(field) == "contains";
            }
        return true;
    }

    bool RepeatFields()
    {
        // A missing field becomes null, which fails the type test, so missing and wrong get one
        // message.
        const json max = _o.value("max", json());
        if (!max.is_number_integer() || max.get<int64_t>() < 1 || max.get<int64_t>() > ScriptStep::kMaxRounds)
            return Error("\"max\" takes the most rounds, a whole number from 1 to " +
                         std::to_string(ScriptStep::kMaxRounds));
        _step.max = max.get<int>();
        const json until = _o.value("until", json());
        if (!until.is_object() || !until.contains("shown"))
            return Error("\"until\" takes a condition: {\"shown\": NAME} with \"interactable\" or \"atLeast\"");
        for (const auto& [key, value] : until.items())
            if (key != "shown" && key != "interactable" && key != "atLeast")
                return Error("\"until\" has an unknown field \"" + key + "\"");
        if (!until["shown"].is_string() || !SplitTargets(until["shown"].get<std::string>(), _step.targets))
            return Error("\"until\" \"shown\" takes a name (or names separated by '|')");
        if (until.contains("interactable")) {
            if (!until["interactable"].is_boolean())
                return Error("\"interactable\" takes true or false");
            _step.interactable = until["interactable"].get<bool>();
        }
        // A number goes to atLeast and a name to atLeastName, never both. "A|B" splits into two
        // names and is refused, as the comparison needs a single widget.
        if (until.contains("atLeast")) {
            const json& a = until["atLeast"];
            std::vector<std::string> names;
            if (a.is_number() && std::isfinite(a.get<double>()))
                _step.atLeast = a.get<double>();
            else if (a.is_string() && SplitTargets(a.get<std::string>(), names) && names.size() == 1)
                _step.atLeastName = names.front();
            else
                return Error("\"atLeast\" takes a number or one name");
        }
        return true;
    }

    // Returns nullopt so that Read can report and leave in one statement. The step's number goes
    // in front, as in "step 3 is not an object".
    std::nullopt_t Fail(const std::string& message)
    {
        _error = "step " + std::to_string(_step.index) + " " + message;
        return std::nullopt;
    }
    bool Error(const std::string& message)
    {
        Fail(message);
        return false;
    }

    const json& _o;
    std::string& _error;
    ScriptStep _step;
};

// Appends the steps, a repeat's among them: the repeat, its steps, then an end that goes back to it. A step's
// index is its place in that flat list, so that the log's lines count the steps as they run.
bool ReadSteps(const json& steps, size_t depth, std::vector<ScriptStep>& out, std::string& error)
{
    for (const json& item : steps) {
        // Tested on the flat list, so the steps inside repeats count toward the limit too.
        if (out.size() >= kMaxSteps) {
            error = "more than " + std::to_string(kMaxSteps) + " steps, repeats' steps counted";
            return false;
        }
        std::optional<ScriptStep> step = StepReader(item, out.size() + 1, error).Read();
        if (!step)
            return false;
        if (step->action != Action::Repeat) {
            out.push_back(std::move(*step));
            continue;
        }
        if (depth + 1 >= kMaxDepth) {
            error = "step " + std::to_string(step->index) + " is a repeat inside " + std::to_string(depth) +
                    " others; at most " + std::to_string(kMaxDepth - 1) + " deep";
            return false;
        }
        // A position, not a reference: the recursion appends to out, and a reallocation would
        // leave a reference dangling. The repeat goes in before its steps so that their indexes
        // follow its own.
        const size_t begin = out.size();
        out.push_back(std::move(*step));
        if (!ReadSteps(item.at("repeat"), depth + 1, out, error))
            return false;
        ScriptStep end;
        end.action = Action::EndRepeat;
        end.index = out.size() + 1;
        end.jump = begin;
        // Taken before the push, when size() is the place the end is about to get. For steps A,
        // repeat[B, C], D the list is A, repeat, B, C, end, D: the repeat at 1 jumps to 4, and the
        // end at 4 back to 1.
        out[begin].jump = out.size();
        out.push_back(std::move(end));
    }
    return true;
}

} // namespace

// Starts from the action's name and adds the values that matter to it, for instance: expect
// NameField/Text reads "Ada". The note and skip texts are not part of the line.
std::string ScriptStep::Describe() const
{
    std::string line = ActionName(action);
    switch (action) {
    case Action::Key:
        line += " " + text + (times > 1 ? " x" + std::to_string(times) : "");
        break;
    case Action::Type:
        line += " \"" + text + "\"";
        break;
    case Action::Clock:
    case Action::Shot:
        line += " " + text;
        break;
    case Action::Pause: {
        char s[32];
        // %g drops trailing zeros, so 1.5 gives " 1.5s" and 2 gives " 2s".
        std::snprintf(s, sizeof s, " %gs", seconds);
        line += s;
        break;
    }
    case Action::Relaunch:
        break;
    case Action::Repeat:
        line += " until " + Join(targets);
        if (interactable)
            line += " takes clicks";
        if (atLeast) {
            char n[32];
            std::snprintf(n, sizeof n, "%g", *atLeast);
            line += std::string(" reads at least ") + n;
        } else if (!atLeastName.empty()) {
            line += " reads at least " + atLeastName;
        }
        line += ", at most " + std::to_string(max) + " rounds";
        break;
    case Action::EndRepeat:
        line = "end repeat";
        break;
    case Action::Expect:
        line += " " + Join(targets);
        if (!shown)
            line += " not shown";
        else if (action == Action::Expect && (!text.empty() || contains))
            line += (contains ? " contains \"" : " reads \"") + text + "\"";
        break;
    default:
        line += " " + Join(targets);
    }
    return line;
}

std::optional<int> ScriptKeyCode(std::string_view name)
{
    // The unknown-key message in StepReader spells these names out by hand, so a key added here
    // has to be added there.
    static const std::pair<const char*, SDL_Scancode> kKeys[] = {
        {"space", SDL_SCANCODE_SPACE},   {"enter", SDL_SCANCODE_RETURN},
        {"escape", SDL_SCANCODE_ESCAPE}, {"backspace", SDL_SCANCODE_BACKSPACE},
        {"w", SDL_SCANCODE_W},           {"a", SDL_SCANCODE_A},
        {"s", SDL_SCANCODE_S},           {"d", SDL_SCANCODE_D},
        {"up", SDL_SCANCODE_UP},         {"down", SDL_SCANCODE_DOWN},
        {"left", SDL_SCANCODE_LEFT},     {"right", SDL_SCANCODE_RIGHT},
        {"f3", SDL_SCANCODE_F3},         {"f11", SDL_SCANCODE_F11},
        {"f12", SDL_SCANCODE_F12},
    };
    for (const auto& [key, code] : kKeys)
        if (name == key)
            return code;
    return std::nullopt;
}

// The last character picks the unit and the rest is the count: "+1.5h" is 1.5 * 3600 = 5400. A
// jump of 0 is returned as such; StepReader sets the limits for a script.
std::optional<double> ReadClockJump(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.size() < 2)
        return std::nullopt;
    double unit = 0;
    switch (text.back()) {
    case 's':
        unit = 1;
        break;
    case 'm':
        unit = 60;
        break;
    case 'h':
        unit = 3600;
        break;
    case 'd':
        unit = 86400;
        break;
    default:
        return std::nullopt;
    }
    const std::optional<double> count = ReadNumber(text.substr(0, text.size() - 1), 0, 1e9);
    if (!count)
        return std::nullopt;
    return *count * unit;
}

std::optional<std::vector<ScriptStep>> ParseScript(std::string_view text, std::string& error)
{
    std::string jsonError;
    const std::optional<json> document = engine::ParseJson(text, jsonError);
    if (!document) {
        error = "not JSON: " + jsonError;
        return std::nullopt;
    }
    // The order matters: operator[] on a const json needs an object that has the key, so both are
    // tested first.
    if (!document->is_object() || !document->contains("steps") || !(*document)["steps"].is_array()) {
        error = "expected an object with a \"steps\" array";
        return std::nullopt;
    }
    for (const auto& [key, value] : document->items())
        if (key != "steps" && key != "about") {
            error = "unknown field \"" + key + "\" (a script holds \"steps\" and, for its readers, \"about\")";
            return std::nullopt;
        }
    const json& steps = (*document)["steps"];
    // Counts the top level only; ReadSteps applies the same limit with the repeats' steps
    // included.
    if (steps.empty() || steps.size() > kMaxSteps) {
        error = "\"steps\" holds " + std::to_string(steps.size()) + " steps; a script has 1 to " +
                std::to_string(kMaxSteps);
        return std::nullopt;
    }
    std::vector<ScriptStep> out;
    if (!ReadSteps(steps, 0, out, error))
        return std::nullopt;
    return out;
}

std::optional<std::vector<ScriptStep>> LoadScript(const std::string& path, std::string& error)
{
    std::string text;
    if (const engine::FileProblem problem = engine::ReadFileCapped(path, kMaxScriptBytes, text)) {
        error = path + ": " + problem.what;
        return std::nullopt;
    }
    std::optional<std::vector<ScriptStep>> steps = ParseScript(text, error);
    // ParseScript does not know the path, so it is put in front here, as in "demo.json: step 3 is
    // not an object".
    if (!steps)
        error = path + ": " + error;
    return steps;
}

} // namespace app
