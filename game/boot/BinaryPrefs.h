#pragma once
// The game's own durable key-value store, byte-compatible with the phone game's saves: one file per key in
// the data folder ("KEY.marluxsave", .NET binary serialiser format), read into a cache on first use. What the
// game sets is written at the end of the frame it was set in (SaveChanges), when the application loses focus
// and on ForceSave; only keys this process set are written. The cache is main thread only; files are written
// whole (a temporary of each write's own, renamed into place), so other processes — the save tool, a second
// copy of the game — can read and write the folder at the same time without undoing each other's keys.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/boot/nrbf/NrbfValue.h"

namespace game {

/// A record BinaryPrefs can store: it names its .NET class and converts itself to and from the serialised form.
template <typename T>
concept PrefsRecord = requires(const T& record, const nrbf::ClassRecord& serialised)
{
    {
        T::kNrbfClassName
        } -> std::convertible_to<std::string_view>;
    {
        record.ToNrbf()
        } -> std::same_as<nrbf::ClassRecord>;
    {
        T::FromNrbf(serialised)
        } -> std::same_as<std::optional<T>>;
};

class BinaryPrefs {
public:
    using Value = nrbf::Value;
    using Dictionary = std::map<std::string, Value>;

    static constexpr std::string_view kExtension = ".marluxsave";

    static void SetInt(const std::string& key, int32_t value) { AddKey(key, value); }
    static void SetBool(const std::string& key, bool value) { AddKey(key, value); }
    static void SetFloat(const std::string& key, float value) { AddKey(key, value); }
    static void SetDouble(const std::string& key, double value) { AddKey(key, value); }
    static void SetString(const std::string& key, const std::string& value) { AddKey(key, value); }
    /// Changes the cache only; the file is written by the next save (SaveChanges or ForceSave).
    static void AddKey(const std::string& key, Value value);

    static int32_t GetInt(const std::string& key, int32_t defaultValue) { return GetTyped(key, defaultValue); }
    static bool GetBool(const std::string& key, bool defaultValue) { return GetTyped(key, defaultValue); }
    static float GetFloat(const std::string& key, float defaultValue) { return GetTyped(key, defaultValue); }
    static double GetDouble(const std::string& key, double defaultValue) { return GetTyped(key, defaultValue); }
    static std::string GetString(const std::string& key, const std::string& defaultValue)
    {
        return GetTyped(key, defaultValue);
    }

    template <typename T>
    static void SetClass(const std::string& key, const T& record)
    {
        if constexpr (PrefsRecord<T>)
            AddKey(key, record.ToNrbf());
        else
            ReportNotSerializable();
    }

    template <PrefsRecord T>
    static T GetClass(const std::string& key, T defaultValue)
    {
        const Value* stored = Find(key);
        if (!stored)
            return defaultValue;
        if (const auto* record = std::get_if<nrbf::ClassRecord>(stored))
            if (std::optional<T> typed = T::FromNrbf(*record))
                return std::move(*typed);
        ReportTypeMismatch();
        return defaultValue;
    }

    /// hardCheck: whether a file of the key exists; otherwise whether the cache holds the key.
    static bool HasKey(const std::string& key, bool hardCheck);
    /// Removes the key's files and cache entry. False (and logged) when a file could not be removed.
    static bool DeleteKey(const std::string& key);
    /// Deletes every ".marluxsave" file of the data folder and empties the cache.
    static void DeleteAll();
    /// Writes the keys set since the cache was read (and nothing else: what another process wrote to the other
    /// keys meanwhile stays), then drops the cache so the next access reloads from disk. When a write fails
    /// the old file stays whole and the cache is kept, so the value is not lost and the next save tries again.
    static void ForceSave();
    /// Writes the keys set since the last save and keeps the cache. The host calls it at the end of every
    /// frame, so what a match pays is on disk by the end of the frame it was paid in. After a failed write it
    /// waits for the next change before trying again. False when something is still unwritten.
    static bool SaveChanges();
    /// Whether a key was set since the last save.
    static bool HasChanges();
    /// Reads every ".marluxsave" file of the data folder; unreadable files are logged and left out. Temporaries
    /// of saves whose process is gone (killed mid-write) are removed on the way.
    static Dictionary GetAll();
    struct Listing {
        bool listed = true; // false: the folder itself could not be read (error says why)
        std::string error;
        Dictionary values;
        std::vector<std::string> unreadable; // keys whose file is there but damaged or unreadable
    };
    /// GetAll, saying also what could not be read.
    static Listing ReadAll();
    /// Writes the value straight to its file without adding it to the cache; a cached entry of the key is
    /// updated so the next save does not bring the old value back. False (and logged) when the write failed.
    /// Safe from any thread while the cache is not loaded (the save tool's case), and beside writers in
    /// other processes.
    static bool SetObject(const std::string& key, const Value& value);
    /// The cached value when the cache is loaded and holds the key, else the value read from its file.
    static std::optional<Value> GetObject(const std::string& key);
    /// Hook for the application's focus notification: losing focus saves a non-empty cache.
    static void OnFocusChanged(bool focus);

    /// The cache, loaded from disk on first use.
    static Dictionary& DataToSave();
    static bool IsLoaded();
    /// Drops the cache and its unsaved changes (tests, and before pointing the data folder elsewhere).
    static void ResetCache();

    /// The file a key is written to: "KEY.marluxsave", the key exactly as it is, except for the bytes a file
    /// name cannot hold or that would change its meaning ('/', '\\', control characters, NUL) and '%' itself,
    /// which are written as %XX, and the keys "." and "..", written all in %XX.
    static std::filesystem::path PathForKey(std::string_view key);
    static std::string FileNameForKey(std::string_view key);
    /// The key any ".marluxsave" file name stands for (nothing for other names). %XX escapes are undone when
    /// this store writes that very name for the decoded key, or wrote it in its earlier spelling, which
    /// escaped every byte but letters, digits, '_', '-', '.' and blanks ("Y%282%29" is "Y(2)"); otherwise
    /// the key is the name as it is, as the phone game writes it ("100%", "a%2f").
    static std::optional<std::string> KeyForFileName(std::string_view fileName);
    /// Every file name the key may be stored under, the one this store writes first: its own spelling, the
    /// spelling of earlier versions, and the key as it is (what the phone game writes: "..marluxsave" for
    /// "."). Only names that read back as this key count, so each file belongs to exactly one key.
    static std::vector<std::string> FileNamesForKey(std::string_view key);

private:
    template <typename T>
    static T GetTyped(const std::string& key, T defaultValue)
    {
        const Value* stored = Find(key);
        if (!stored)
            return defaultValue;
        if (const T* typed = std::get_if<T>(stored))
            return *typed;
        ReportTypeMismatch();
        return defaultValue;
    }

    static const Value* Find(const std::string& key);
    static bool WriteChanges();
    static void ReportTypeMismatch();
    static void ReportNotSerializable();
    static bool BinaryProcessSet(const std::string& key, const Value& value);
    static std::optional<Value> BinaryProcessGet(const std::string& key);
};

} // namespace game
