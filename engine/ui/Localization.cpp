/*
 * Turns phrase keys into text through two in-memory tables read from JSON: one for the current
 * language and an English one for keys it lacks. All functions share a single static state. The
 * first lookup loads English if no language has been set, and later lookups read only memory.
 * SetLanguage replaces both tables, while the set of keys already warned about lasts until Reset.
 */
#include "engine/ui/Localization.h"

#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {
namespace {

using Table = std::unordered_map<std::string, std::string>;

constexpr size_t kMaxFileBytes = 4u << 20;

struct State {
    std::filesystem::path directory;
    bool loaded = false;
    std::string language{Localization::kDefaultLanguage};
    Table current;
    Table english; // fallback for keys a translation lacks; empty while English is current
    std::unordered_set<std::string> warned;
};

State& S()
{
    static State state;
    return state;
}

std::filesystem::path Directory()
{
    return S().directory.empty() ? Paths::AssetsDir() / "localization" : S().directory;
}

// Language names become file names: letters, digits, blanks, '-' and '_' only, so no name leaves the folder.
bool ValidName(std::string_view name)
{
    if (name.empty() || name.size() > 64)
        return false;
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold for bytes above 127.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '-' && c != '_')
            return false;
    return true;
}

// Clears out before anything can fail, so after false the table is empty. The name is checked
// before it becomes part of a path.
bool LoadTable(std::string_view language, Table& out)
{
    out.clear();
    if (!ValidName(language)) {
        Log::Error("[Localization] \"" + std::string(language) +
                   "\" is not a language name (letters, digits, blanks, '-' and '_' only)");
        return false;
    }
    const std::filesystem::path file = Directory() / (std::string(language) + ".json");
    std::string text;
    if (!ReadFileOrLog(file, kMaxFileBytes, text, "Localization", "the language is not changed"))
        return false;
    std::string problem;
    const std::optional<nlohmann::json> parsed = ParseJson(text, problem);
    if (!parsed) {
        Log::Error("[Localization] " + file.string() + ": not valid JSON (" + problem + ")");
        return false;
    }
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object()) {
        Log::Error("[Localization] " + file.string() + ": expected an object of phrase keys, found " +
                   std::string(doc.type_name()));
        return false;
    }
    for (auto& [key, value] : doc.items()) {
        if (!value.is_string()) {
            // A bad value costs only its own key: with {"a": "x", "b": 3}, "a" loads and "b" is
            // looked up in English later.
            Log::Warning("[Localization] " + file.string() + ": \"" + key + "\": expected a string, found " +
                         std::string(value.type_name()) + "; the key is left out");
            continue;
        }
        out[key] = value.get<std::string>();
    }
    return true;
}

void EnsureLoaded()
{
    if (!S().loaded)
        Localization::SetLanguage(Localization::kDefaultLanguage);
}

} // namespace

bool Localization::SetLanguage(std::string_view language)
{
    State& s = S();
    // Set before loading, so a failed load counts too and EnsureLoaded does not read the files
    // again on every lookup.
    s.loaded = true;
    Table table;
    if (LoadTable(language, table)) {
        s.language = std::string(language);
        s.current = std::move(table);
        s.english.clear();
        // The result is ignored on purpose of the return value: the asked language is current even
        // if English cannot be read, and missing keys then show as themselves.
        if (language != kDefaultLanguage)
            LoadTable(kDefaultLanguage, s.english);
        return true;
    }
    s.language = std::string(kDefaultLanguage);
    s.english.clear();
    if (language != kDefaultLanguage) {
        Log::Warning("[Localization] falling back to " + s.language);
        // Returns false although texts are available, because the result tells whether the asked
        // language was loaded. When English itself was asked for, this second attempt is skipped.
        if (LoadTable(kDefaultLanguage, table)) {
            s.current = std::move(table);
            return false;
        }
    }
    Log::Warning("[Localization] no table could be loaded; texts show their phrase keys");
    s.current.clear();
    return false;
}

const std::string& Localization::CurrentLanguage()
{
    EnsureLoaded();
    return S().language;
}

std::string Localization::Get(std::string_view key)
{
    if (key.empty())
        return {};
    EnsureLoaded();
    State& s = S();
    const std::string k(key);
    if (auto it = s.current.find(k); it != s.current.end())
        return it->second;
    if (auto it = s.english.find(k); it != s.english.end())
        return it->second;
    // insert reports true only for a new key, so a text fetched every frame logs once, even across
    // language changes.
    if (s.warned.insert(k).second)
        Log::Warning("[Localization] no text for \"" + k + "\" in " + s.language + "; showing the key");
    return k;
}

bool Localization::HasKey(std::string_view key)
{
    EnsureLoaded();
    const std::string k(key);
    // Also true for a key found only in English, and never logs a warning.
    return S().current.count(k) || S().english.count(k);
}

// Affects the next load only; tables already in memory stay until SetLanguage or Reset.
void Localization::SetDirectory(const std::filesystem::path& dir) { S().directory = dir; }

void Localization::Reset()
{
    // The directory is kept, so the next load reads from the same folder.
    State& s = S();
    s.loaded = false;
    s.language = std::string(kDefaultLanguage);
    s.current.clear();
    s.english.clear();
    s.warned.clear();
}

} // namespace engine
