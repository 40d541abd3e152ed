#pragma once
// Phrase-key tables, one JSON file per language: <assets>/localization/<Language>.json, an object mapping each
// key ("_KILL") to its text. Main thread only.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Localization {
public:
    static constexpr std::string_view kDefaultLanguage = "English";

    /// Loads a language's table and makes it current. A missing or bad file is logged (file and what was wrong)
    /// and English is used instead, or bare keys when English cannot be read either. Returns whether the
    /// asked language is now current.
    static bool SetLanguage(std::string_view language);
    /// The language in effect ("English" until another one loads).
    static const std::string& CurrentLanguage();

    /// The current language's text for key; English's text when only English has it; otherwise the key itself,
    /// with a warning the first time. The empty key reads as the empty text.
    static std::string Get(std::string_view key);
    static bool HasKey(std::string_view key);

    /// Folder the tables are read from; an empty path restores <assets>/localization.
    static void SetDirectory(const std::filesystem::path& dir);
    /// Forgets the loaded tables and the keys already warned about; the next lookup loads English again.
    static void Reset();
};

} // namespace engine
