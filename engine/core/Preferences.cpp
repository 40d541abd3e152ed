#include "engine/core/Preferences.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr size_t kMaxFileBytes = 16u << 20; // far above any real store; a larger file is not ours

struct Store {
    std::recursive_mutex mutex;
    bool loaded = false;
    bool dirty = false;
    bool damaged = false; // the file on disk could not be read: back it up before replacing it
    bool asked = false;   // SaveSoon() was called since the last save
    fs::path file;
    nlohmann::json values = nlohmann::json::object();
};

// One top-level entry per line, each value compact: a nested value kept from a foreign or edited file is
// written back no larger than it was read, however deep it is (indenting it grew the file at every save).
// Unicode that is not valid UTF-8 is replaced rather than refused, so a bad string never blocks a save.
std::string Dump(const nlohmann::json& values)
{
    constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
    std::string text = "{";
    const char* separator = "\n  ";
    for (const auto& [key, value] : values.items()) {
        text += separator;
        text += nlohmann::json(key).dump(-1, ' ', false, kReplace);
        text += ": ";
        text += value.dump(-1, ' ', false, kReplace);
        separator = ",\n  ";
    }
    text += values.empty() ? "}\n" : "\n}\n";
    return text;
}

Store& State()
{
    static Store store;
    return store;
}

void LoadLocked(Store& s)
{
    if (s.loaded)
        return;
    s.loaded = true;
    s.dirty = false;
    s.damaged = false;
    s.values = nlohmann::json::object();
    s.file = Preferences::FilePath();

    std::error_code ec;
    if (!fs::exists(s.file, ec))
        return; // first run
    std::string problem;
    std::string text;
    auto size = fs::file_size(s.file, ec);
    if (ec)
        problem = "cannot be read (" + ec.message() + ")";
    else if (size > kMaxFileBytes)
        problem = "is too large (" + std::to_string(size) + " bytes)";
    else if (!ReadWholeFile(s.file, text, kMaxFileBytes))
        problem = "cannot be read";
    if (problem.empty()) {
        std::string why;
        std::optional<nlohmann::json> parsed = ParseJson(text, why);
        if (!parsed)
            problem = "is not valid JSON (" + why + ")";
        else if (!parsed->is_object())
            problem = "does not hold a JSON object";
        else
            s.values = std::move(*parsed);
    }
    if (!problem.empty()) {
        s.damaged = true;
        Log::Error("[Preferences] " + s.file.string() + " " + problem + "; using defaults");
    }
}

const nlohmann::json* Find(Store& s, std::string_view key)
{
    LoadLocked(s);
    auto it = s.values.find(std::string(key));
    return it == s.values.end() ? nullptr : &*it;
}

void Put(std::string_view key, nlohmann::json value)
{
    Store& s = State();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
    // Setting a key to the value it holds leaves nothing to write: each save is a durable write.
    nlohmann::json& slot = s.values[std::string(key)];
    if (slot != value || slot.is_null()) {
        slot = std::move(value);
        s.dirty = true;
    }
}

} // namespace

fs::path Preferences::FilePath() { return Paths::DataDir() / "preferences.json"; }

int Preferences::GetInt(std::string_view key, int defaultValue)
{
    Store& s = State();
    std::lock_guard lock(s.mutex);
    const nlohmann::json* v = Find(s, key);
    if (!v || !v->is_number_integer())
        return defaultValue;
    if (v->is_number_unsigned()) {
        auto u = v->get<uint64_t>();
        return u <= static_cast<uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(u) : defaultValue;
    }
    auto i = v->get<int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(i);
}

void Preferences::SetInt(std::string_view key, int value) { Put(key, value); }

float Preferences::GetFloat(std::string_view key, float defaultValue)
{
    Store& s = State();
    std::lock_guard lock(s.mutex);
    const nlohmann::json* v = Find(s, key);
    if (!v || !v->is_number_float())
        return defaultValue;
    const double d = v->get<double>();
    if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
        return defaultValue; // no float holds it
    return static_cast<float>(d);
}

void Preferences::SetFloat(std::string_view key, float value)
{
    // JSON has no infinities or NaN (they would be written as null and read back as missing).
    if (!std::isfinite(value)) {
        Log::Warning("[Preferences] " + std::string(key) + ": a non-finite float cannot be stored; ignored");
        return;
    }
    // Stored as the shortest decimal that reads back as the same float, so the file shows 0.1, not
    // 0.100000001490116.
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    double shortest = value;
    std::from_chars(text, result.ptr, shortest);
    Put(key, shortest);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue)
{
    Store& s = State();
    std::lock_guard lock(s.mutex);
    const nlohmann::json* v = Find(s, key);
    if (!v || !v->is_string())
        return std::string(defaultValue);
    return v->get<std::string>();
}

void Preferences::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool Preferences::HasKey(std::string_view key)
{
    Store& s = State();
    std::lock_guard lock(s.mutex);
    return Find(s, key) != nullptr;
}

void Preferences::DeleteKey(std::string_view key)
{
    Store& s = State();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
    if (s.values.erase(std::string(key)) > 0)
        s.dirty = true;
}

void Preferences::DeleteAll()
{
    Store& s = State();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
    if (!s.values.empty())
        s.dirty = true;
    s.values = nlohmann::json::object();
}

void Preferences::SaveSoon()
{
    Store& s = State();
    std::lock_guard lock(s.mutex);
    s.asked = true;
}

bool Preferences::SaveIfAsked()
{
    Store& s = State();
    std::lock_guard lock(s.mutex);
    return !s.asked || Save();
}

bool Preferences::Save()
{
    Store& s = State();
    std::lock_guard lock(s.mutex);
    s.asked = false;
    LoadLocked(s);
    if (!s.dirty)
        return true;
    if (s.damaged) {
        fs::path backup = s.file;
        backup += ".corrupt";
        std::error_code ec;
        fs::copy_file(s.file, backup, fs::copy_options::overwrite_existing, ec);
        if (ec && fs::exists(s.file)) {
            Log::Error("[Preferences] cannot keep a copy of the damaged " + s.file.string() + " as " + backup.string() +
                       " (" + ec.message() + "); not overwriting it");
            return false;
        }
        s.damaged = false;
    }
    const std::string text = Dump(s.values);
    if (!WriteFileAtomically(s.file, text.data(), text.size())) {
        Log::Error("[Preferences] cannot write " + s.file.string());
        return false;
    }
    s.dirty = false;
    return true;
}

void Preferences::Reset()
{
    Store& s = State();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.dirty = false;
    s.damaged = false;
    s.asked = false;
    s.values = nlohmann::json::object();
    s.file.clear();
}

} // namespace engine
