#pragma once
// Typed values in the engine's preference store under "Marlux_" + KeyPrefix() + "_" + key. Every read goes
// to the store; nothing is cached.

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

class AbstractPersistenceController {
public:
    virtual ~AbstractPersistenceController() = default;

    virtual std::string KeyPrefix() const = 0;
    /// The key in the preference store that a name maps to.
    std::string PrefixedKey(std::string_view key) const;

    /// Stored as the int 1 or 0; only a stored 1 reads back as true (a 2 is false).
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    void SetBool(std::string_view key, bool value) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetString(std::string_view key, std::string_view value) const;
    /// Stored as decimal text. Text that is not a whole decimal number in range reads as the default.
    int64_t GetLong(std::string_view key, int64_t defaultValue = 0) const;
    void SetLong(std::string_view key, int64_t value) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key) const;
    /// Flushes the preference store to disk at the end of the frame (Preferences::SaveSoon).
    void Save() const;
};

} // namespace game
