/*
 * Maps short names to prefixed keys in engine::Preferences and converts bools and 64-bit integers
 * to the int and string forms kept there. The accessors build their full key through PrefixedKey,
 * so what KeyPrefix returns is all that keeps one controller's values apart from another's. The
 * setters don't call Save themselves; a caller does that after its changes.
 */
#include "game/boot/AbstractPersistenceController.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

namespace game {

std::string AbstractPersistenceController::PrefixedKey(std::string_view key) const
{
    // With the prefix "AdaptiveDifficulty", the key "Level" becomes
    // "Marlux_AdaptiveDifficulty_Level". Changing this format would leave values already stored
    // under the old names unreachable.
    std::string full = "Marlux_" + KeyPrefix() + "_";
    full += key;
    return full;
}

bool AbstractPersistenceController::GetBool(std::string_view key, bool defaultValue) const
{
    return engine::Preferences::GetInt(PrefixedKey(key), defaultValue ? 1 : 0) == 1;
}

void AbstractPersistenceController::SetBool(std::string_view key, bool value) const
{
    engine::Preferences::SetInt(PrefixedKey(key), value ? 1 : 0);
}

int AbstractPersistenceController::GetInt(std::string_view key, int defaultValue) const
{
    return engine::Preferences::GetInt(PrefixedKey(key), defaultValue);
}

void AbstractPersistenceController::SetInt(std::string_view key, int value) const
{
    engine::Preferences::SetInt(PrefixedKey(key), value);
}

std::string AbstractPersistenceController::GetString(std::string_view key, std::string_view defaultValue) const
{
    return engine::Preferences::GetString(PrefixedKey(key), defaultValue);
}

void AbstractPersistenceController::SetString(std::string_view key, std::string_view value) const
{
    engine::Preferences::SetString(PrefixedKey(key), value);
}

int64_t AbstractPersistenceController::GetLong(std::string_view key, int64_t defaultValue) const
{
    const std::string full = PrefixedKey(key);
    // An absent key is a normal case and returns the default silently; only text that is present
    // but unusable reaches the warning below.
    if (!engine::Preferences::HasKey(full))
        return defaultValue;
    const std::string text = engine::Preferences::GetString(full, "");
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use, so "12ab" parses as 12 without an
    // error; comparing ptr with end rejects it. A value beyond int64_t sets ec instead.
    if (ec != std::errc() || ptr != end || text.empty()) {
        std::string message = "[";
        message += KeyPrefix();
        message += "] the value stored under \"" + full + "\" is not a whole number (\"" + std::string(text) +
                   "\"); using " + std::to_string(defaultValue) + ".";
        engine::Log::Warning(message);
        return defaultValue;
    }
    return value;
}

void AbstractPersistenceController::SetLong(std::string_view key, int64_t value) const
{
    // Text keeps all 64 bits, which the int setter could not.
    engine::Preferences::SetString(PrefixedKey(key), std::to_string(value));
}

bool AbstractPersistenceController::HasKey(std::string_view key) const
{
    return engine::Preferences::HasKey(PrefixedKey(key));
}

void AbstractPersistenceController::DeleteKey(std::string_view key) const
{
    engine::Preferences::DeleteKey(PrefixedKey(key));
}

// Several controllers save in the frame a match ends; the store is written once, at the end of that frame.
void AbstractPersistenceController::Save() const { engine::Preferences::SaveSoon(); }

} // namespace game
