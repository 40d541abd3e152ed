#pragma once
// The engine's preference store: settings and small feature values, by key. Kept in memory and written to
// preferences.json in the user's data folder on Save() (the application saves when it quits or loses focus).
// A value keeps its type: an int read back as a float (or the other way round) gives the default.
// Loaded on first use, and read again when another process (a second copy of the game on the same folder) has
// saved it since, under this process's own unsaved changes; a save writes only the keys this process set or
// deleted over the file as it is then, so neither undoes the other's. A damaged file (not JSON, not an object, or
// nested deeper than engine::kMaxJsonDepth) gives defaults and one log line; it is kept as preferences.json.corrupt
// when the store is next saved, so nothing that was in it is lost.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Preferences {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// Writes the store when it changed since the last save. Returns false (and keeps the changes in
    /// memory for the next try) when the file cannot be written.
    static bool Save();
    /// Asks for a Save() at the end of the frame (Engine::Step makes it): however many parts of a frame ask,
    /// the store is written once. For callers that do not need to know the write succeeded; a failed one
    /// is logged and retried by the next save.
    static void SaveSoon();
    /// The save SaveSoon() asked for, if any is still due. Returns what Save() returns.
    static bool SaveIfAsked();

    /// The file the store lives in: Paths::DataDir() / "preferences.json".
    static std::filesystem::path FilePath();
    /// Forgets everything in memory, unsaved changes included; the next call loads the file again (from the
    /// data folder as it is then). For tests.
    static void Reset();
};

} // namespace engine
