/*
 * Turns a JSON bank into a list of sound events that callers look up by name. Load reads the file
 * under a size cap and passes the text to Parse, which empties the bank first, so a failure leaves
 * no events from an earlier load. An unusable document makes the load return false, while an
 * unusable event is dropped and a bad optional field gets its default, so one mistake doesn't
 * silence the rest.
 */
#include "engine/audio/SoundBank.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {
namespace {

// 1 MiB; ReadFileCapped refuses a larger bank instead of cutting it short.
constexpr size_t kMaxBankBytes = 1u << 20;

// %g keeps messages short: 0.5 prints as "0.5", where std::to_string would give "0.500000".
std::string Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

void Problem(const std::filesystem::path& file, const std::string& field, const std::string& what)
{
    Log::Error("[Audio] Sound bank " + file.string() + ": " + field + ": " + what);
}

// A number field in [lo, hi], or the default with a logged problem.
float ReadNumber(const nlohmann::json& obj, const char* key, float fallback, float lo, float hi,
                 const std::filesystem::path& file, const std::string& path)
{
    auto it = obj.find(key);
    if (it == obj.end())
        return fallback;
    // is_number comes first because get<double> throws on a string or null. Comparing as double
    // refuses 1.00000001 for a limit of 1, which a float would round to 1.
    if (!it->is_number() || it->get<double>() < lo || it->get<double>() > hi) {
        Problem(file, path + "." + key,
                "expected a number in " + Number(lo) + ".." + Number(hi) + ", using " + Number(fallback));
        return fallback;
    }
    return it->get<float>();
}

} // namespace

void SoundBank::Clear()
{
    _events.clear();
    _file.clear();
}

bool SoundBank::Load(const std::filesystem::path& file)
{
    std::string text;
    if (const FileProblem problem = ReadFileCapped(file, kMaxBankBytes, text)) {
        // Parse is not reached on this path, so the old events must be dropped here.
        Clear();
        Problem(file, "(file)", problem.what + "; no sounds will play");
        return false;
    }
    return Parse(text, file, file.parent_path());
}

bool SoundBank::Parse(std::string_view text, const std::filesystem::path& fileForLog,
                      const std::filesystem::path& baseDir)
{
    Clear();
    // Must follow Clear, which empties _file; a bank that then fails to parse still reports its
    // name through File().
    _file = fileForLog;
    std::string problem;
    std::optional<nlohmann::json> parsed = ParseJson(text, problem);
    if (!parsed) {
        Problem(fileForLog, "(file)", "not valid JSON (" + problem + "); no sounds will play");
        return false;
    }
    nlohmann::json& root = *parsed;
    // The order matters: operator[] throws on a non-object such as an array, and would insert a
    // null for a missing key.
    if (!root.is_object() || !root.contains("events") || !root["events"].is_object()) {
        Problem(fileForLog, "events", "expected an object mapping event names to sounds; no sounds will play");
        return false;
    }
    if (root.contains("version") && root["version"] != 1)
        Problem(fileForLog, "version", "expected 1; reading it as version 1");

    for (const auto& [name, def] : root["events"].items()) {
        const std::string path = "events." + name;
        if (!def.is_object()) {
            Problem(fileForLog, path, "expected an object; event left out");
            continue;
        }
        SoundEvent event;
        event.name = name;
        auto files = def.find("files");
        if (files == def.end() || !files->is_array() || files->empty()) {
            Problem(fileForLog, path + ".files", "expected a non-empty array of file names; event left out");
            continue;
        }
        for (size_t i = 0; i < files->size(); ++i) {
            const auto& f = (*files)[i];
            // A non-string entry becomes an empty path, which the test below refuses.
            std::filesystem::path rel = f.is_string() ? std::filesystem::path(f.get<std::string>()) : "";
            // Sounds live beside the bank: an absolute path or one climbing out of the folder is refused.
            bool inside = !rel.empty() && rel.is_relative();
            // Compares whole components: "a..b.wav" passes, but "x/../pop.wav" is refused although
            // it would end up inside.
            for (const auto& part : rel)
                inside = inside && part != "..";
            if (!inside) {
                Problem(fileForLog, path + ".files[" + std::to_string(i) + "]",
                        "expected a file name inside the bank's folder; entry skipped");
                continue;
            }
            event.files.push_back(baseDir / rel);
        }
        // Each skipped entry has already been logged.
        if (event.files.empty())
            continue;
        event.volume = ReadNumber(def, "volume", 1.0f, 0.0f, 1.0f, fileForLog, path);
        event.minDistance = ReadNumber(def, "minDistance", 5.0f, 0.0f, 1e6f, fileForLog, path);
        event.maxDistance = ReadNumber(def, "maxDistance", 50.0f, 0.0f, 1e6f, fileForLog, path);
        // Also catches a default: minDistance 60 with no maxDistance gives 50, corrected to 61.
        if (event.maxDistance <= event.minDistance) {
            Problem(fileForLog, path + ".maxDistance", "expected more than minDistance; using minDistance + 1");
            event.maxDistance = event.minDistance + 1.0f;
        }
        // The cast drops fractions, so 2.7 gives 2; the lower limit of 1 keeps the result from
        // reaching 0.
        event.maxVoices = static_cast<int>(ReadNumber(def, "maxVoices", 4.0f, 1.0f, 32.0f, fileForLog, path));
        event.volumeJitter = ReadNumber(def, "volumeJitter", 0.0f, 0.0f, 1.0f, fileForLog, path);
        if (auto loop = def.find("loop"); loop != def.end()) {
            if (loop->is_boolean())
                event.loop = loop->get<bool>();
            else
                Problem(fileForLog, path + ".loop", "expected true or false, using false");
        }
        _events.push_back(std::move(event));
    }
    // True even if every event was left out; Empty() tells.
    return true;
}

// The pointer refers into _events, so the next Load, Parse or Clear invalidates it. Unknown names
// give nullptr.
const SoundEvent* SoundBank::Find(std::string_view name) const
{
    for (const SoundEvent& e : _events)
        if (e.name == name)
            return &e;
    return nullptr;
}

} // namespace engine
