#include "game/boot/BinaryPrefs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <span>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/boot/nrbf/NrbfReader.h"
#include "game/boot/nrbf/NrbfWriter.h"

namespace game {
namespace fs = std::filesystem;
using engine::Log;

namespace {

// The phone game's largest save is well under a kilobyte; a file this big is not one of ours, and the cap
// bounds what a crafted one can make the reader allocate.
constexpr size_t kMaxSaveBytes = 1u << 20;

std::optional<BinaryPrefs::Dictionary>& Cache()
{
    static std::optional<BinaryPrefs::Dictionary> cache;
    return cache;
}

// The keys this process set since the cache was read: a save writes these and nothing else, so a value
// another writer (the save tool, a second copy of the game) put in the folder meanwhile is left as it is.
struct Changes {
    std::set<std::string> keys;
    bool failed = false;   // the last SaveChanges could not write them all
    bool sinceFail = true; // a key was set after that failure, so the next SaveChanges tries again
};

Changes& Changed()
{
    static Changes changes;
    return changes;
}

// Serialises the look-then-move of damaged files between threads, so that a second writer cannot take the
// first one's fresh file for the damaged one and move it over the rescued copy.
std::mutex& DamageMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The bytes a file name cannot hold or that would change its meaning; '%' is the escape itself.
bool IsUnsafeInFileName(unsigned char c) { return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '%'; }

// What earlier versions of this store left unescaped; their files are still read, under the same keys.
bool IsPlainInOldNames(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ' ';
}

template <typename Escape>
std::string Encode(std::string_view key, Escape escape)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name;
    name.reserve(key.size() + BinaryPrefs::kExtension.size());
    for (char ch : key) {
        auto c = static_cast<unsigned char>(ch);
        if (escape(c)) {
            name += '%';
            name += kHex[c >> 4];
            name += kHex[c & 15];
        } else {
            name += ch;
        }
    }
    name += BinaryPrefs::kExtension;
    return name;
}

std::string OldFileNameForKey(std::string_view key)
{
    return Encode(key, [](unsigned char c) { return !IsPlainInOldNames(c); });
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// Undoes %XX (upper-case hex, as written); nothing when a '%' starts no such escape.
std::optional<std::string> Decode(std::string_view stem)
{
    std::string key;
    key.reserve(stem.size());
    for (size_t i = 0; i < stem.size(); ++i) {
        if (stem[i] != '%') {
            key += stem[i];
            continue;
        }
        int hi = i + 2 < stem.size() ? HexDigit(stem[i + 1]) : -1;
        int lo = i + 2 < stem.size() ? HexDigit(stem[i + 2]) : -1;
        if (hi < 0 || lo < 0)
            return std::nullopt;
        key += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return key;
}

bool EndsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

} // namespace

std::vector<std::string> BinaryPrefs::FileNamesForKey(std::string_view key)
{
    std::vector<std::string> names{FileNameForKey(key), OldFileNameForKey(key)};
    if (key.find('/') == std::string_view::npos && key.find('\0') == std::string_view::npos)
        names.push_back(std::string(key) + std::string(kExtension));
    std::vector<std::string> unique;
    for (std::string& name : names)
        if (std::find(unique.begin(), unique.end(), name) == unique.end() && KeyForFileName(name) == key)
            unique.push_back(std::move(name));
    return unique;
}

namespace {

/// The file the key is read from: the first of its names that exists.
std::optional<fs::path> ExistingFileOfKey(std::string_view key)
{
    const fs::path dir = engine::Paths::DataDir();
    for (const std::string& name : BinaryPrefs::FileNamesForKey(key)) {
        std::error_code ec;
        if (fs::exists(dir / name, ec))
            return dir / name;
    }
    return std::nullopt;
}

enum class FileState { Missing, Whole, Damaged };

FileState ReadSave(const fs::path& path, std::optional<BinaryPrefs::Value>& value, std::string& fault,
                   std::string* raw = nullptr)
{
    std::string local;
    std::string& bytes = raw ? *raw : local;
    errno = 0;
    if (!engine::ReadWholeFile(path, bytes, kMaxSaveBytes)) {
        if (errno == ENOENT || errno == ENAMETOOLONG) // a name too long for the folder cannot be there
            return FileState::Missing;
        fault = "unreadable or larger than " + std::to_string(kMaxSaveBytes) + " bytes";
        return FileState::Damaged;
    }
    value = nrbf::NrbfReader::Read(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), fault);
    return value ? FileState::Whole : FileState::Damaged;
}

} // namespace

void BinaryPrefs::AddKey(const std::string& key, Value value)
{
    Dictionary& data = DataToSave();
    auto it = data.find(key);
    // Setting the value the cache holds changes nothing to write back.
    if (it != data.end() && it->second == value)
        return;
    data[key] = std::move(value);
    Changed().keys.insert(key);
    Changed().sinceFail = true;
}

BinaryPrefs::Dictionary& BinaryPrefs::DataToSave()
{
    if (!Cache())
        Cache() = GetAll();
    return *Cache();
}

bool BinaryPrefs::IsLoaded() { return Cache().has_value(); }

void BinaryPrefs::ResetCache()
{
    Cache().reset();
    Changed() = Changes{};
}

bool BinaryPrefs::HasChanges() { return !Changed().keys.empty(); }

const BinaryPrefs::Value* BinaryPrefs::Find(const std::string& key)
{
    Dictionary& data = DataToSave();
    auto it = data.find(key);
    return it == data.end() ? nullptr : &it->second;
}

void BinaryPrefs::ReportTypeMismatch() { Log::Error("The type saved on this key doesn't match."); }

void BinaryPrefs::ReportNotSerializable() { Log::Error("You're class must be serializable to be saved"); }

bool BinaryPrefs::HasKey(const std::string& key, bool hardCheck)
{
    if (hardCheck)
        return ExistingFileOfKey(key).has_value();
    return DataToSave().count(key) > 0;
}

bool BinaryPrefs::DeleteKey(const std::string& key)
{
    bool removed = true;
    const fs::path dir = engine::Paths::DataDir();
    for (const std::string& name : BinaryPrefs::FileNamesForKey(key)) {
        std::error_code ec;
        if (!fs::remove(dir / name, ec) && ec && ec != std::errc::no_such_file_or_directory) {
            Log::Error("[BinaryPrefs] Could not delete " + (dir / name).string() + ": " + ec.message());
            removed = false;
        }
    }
    DataToSave().erase(key);
    Changed().keys.erase(key);
    return removed;
}

void BinaryPrefs::DeleteAll()
{
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(engine::Paths::DataDir(), ec)) {
        if (!EndsWith(entry.path().filename().string(), kExtension))
            continue;
        std::error_code removeEc;
        if (!fs::remove(entry.path(), removeEc) && removeEc)
            Log::Error("[BinaryPrefs] Could not delete " + entry.path().string() + ": " + removeEc.message());
    }
    Cache() = Dictionary{};
    Changed() = Changes{};
    Log::Info("Binary Prefs deleted");
}

bool BinaryPrefs::WriteChanges()
{
    if (!Cache())
        return true; // nothing was loaded, so nothing can have changed
    Changes& changes = Changed();
    std::set<std::string> pending;
    for (const std::string& key : changes.keys) {
        auto it = Cache()->find(key);
        if (it != Cache()->end() && !BinaryProcessSet(key, it->second))
            pending.insert(key);
    }
    changes.keys = std::move(pending);
    changes.failed = !changes.keys.empty();
    changes.sinceFail = false;
    return !changes.failed;
}

void BinaryPrefs::ForceSave()
{
    if (WriteChanges())
        ResetCache();
}

bool BinaryPrefs::SaveChanges()
{
    const Changes& changes = Changed();
    // After a failed write (a full disk, say) the same keys are not tried again every frame: the next change,
    // or the next ForceSave, tries them.
    if (changes.keys.empty() || (changes.failed && !changes.sinceFail))
        return !changes.failed;
    return WriteChanges();
}

BinaryPrefs::Dictionary BinaryPrefs::GetAll() { return ReadAll().values; }

BinaryPrefs::Listing BinaryPrefs::ReadAll()
{
    Listing listing;
    fs::path dir = engine::Paths::DataDir();
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    std::set<std::string> keys;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code typeEc;
        if (std::optional<std::string> target = engine::LeftoverTemporaryTarget(name);
            target && EndsWith(*target, kExtension)) {
            if (it->is_regular_file(typeEc) && !it->is_symlink(typeEc)) {
                std::error_code removeEc;
                fs::remove(it->path(), removeEc);
                if (removeEc)
                    Log::Warning("[BinaryPrefs] Could not remove the leftover " + it->path().string() + ": " +
                                 removeEc.message());
                else
                    Log::Info("[BinaryPrefs] Removed " + it->path().string() + ", left by a save that was cut short");
            }
            continue;
        }
        if (!EndsWith(name, kExtension) || !it->is_regular_file(typeEc))
            continue;
        // Several names can stand for one key (an older spelling beside the current one); the key is read
        // once, from the file it resolves to.
        if (std::optional<std::string> key = KeyForFileName(name))
            keys.insert(std::move(*key));
    }
    if (ec) {
        Log::Error("[BinaryPrefs] Could not list " + dir.string() + ": " + ec.message());
        listing.listed = false;
        listing.error = ec.message();
        return listing;
    }
    for (const std::string& key : keys) {
        if (std::optional<Value> value = GetObject(key))
            listing.values.emplace(key, std::move(*value));
        else
            listing.unreadable.push_back(key);
    }
    return listing;
}

bool BinaryPrefs::SetObject(const std::string& key, const Value& value)
{
    // A stale cached copy would be read back in place of this file, so it follows the file.
    if (Cache())
        if (auto it = Cache()->find(key); it != Cache()->end())
            it->second = value;
    const bool written = BinaryProcessSet(key, value);
    // The change set belongs to the cache (main thread); without a cache there is none to keep.
    if (Cache() && Cache()->count(key)) {
        if (written)
            Changed().keys.erase(key);
        else
            Changed().keys.insert(key); // the next save tries again
    }
    return written;
}

std::optional<BinaryPrefs::Value> BinaryPrefs::GetObject(const std::string& key)
{
    if (Cache()) {
        auto it = Cache()->find(key);
        if (it != Cache()->end())
            return it->second;
    }
    return BinaryProcessGet(key);
}

void BinaryPrefs::OnFocusChanged(bool focus)
{
    if (!focus && Cache() && !Cache()->empty())
        ForceSave();
}

bool BinaryPrefs::BinaryProcessSet(const std::string& key, const Value& value)
{
    std::vector<uint8_t> bytes = nrbf::NrbfWriter::Write(value);
    fs::path path = PathForKey(key);

    // A damaged file is the only copy of what the player had: it is moved aside, never written over.
    // Whole files under another name of the key are removed once the new one is in place.
    std::vector<fs::path> superseded;
    bool unchanged = false; // the key's file already holds these very bytes
    {
        std::lock_guard lock(DamageMutex());
        const fs::path dir = engine::Paths::DataDir();
        for (const std::string& name : BinaryPrefs::FileNamesForKey(key)) {
            const fs::path file = dir / name;
            std::optional<Value> old;
            std::string fault, raw;
            const FileState state = ReadSave(file, old, fault, &raw);
            if (state == FileState::Missing)
                continue;
            if (state == FileState::Whole) {
                if (file != path)
                    superseded.push_back(file);
                else
                    unchanged = std::equal(raw.begin(), raw.end(), bytes.begin(), bytes.end(),
                                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
                continue;
            }
            fs::path aside = file;
            aside += ".corrupt";
            std::error_code ec;
            fs::rename(file, aside, ec);
            if (ec && ec != std::errc::no_such_file_or_directory) {
                Log::Error("Failed to serialize. Reason : " + file.string() + " is damaged (" + fault +
                           ") and could not be moved aside to " + aside.string() + " (" + ec.message() +
                           "); not writing over it");
                return false;
            }
            Log::Error("[BinaryPrefs] " + file.string() + " is damaged (" + fault + "); kept as " + aside.string());
        }
    }

    // A save rewrites every cached key, and each durable write costs two flushes (the file and its folder):
    // tens of milliseconds in the frame a match ends on a busy disk. A file that already holds the bytes
    // needs neither.
    errno = 0;
    if (!unchanged && !engine::WriteFileAtomically(path, bytes.data(), bytes.size())) {
        int error = errno;
        Log::Error("Failed to serialize. Reason : could not write " + path.string() +
                   (error ? std::string(" (") + std::strerror(error) + ")" : std::string()));
        return false;
    }
    for (const fs::path& file : superseded) {
        std::error_code ec;
        fs::remove(file, ec);
    }
    return true;
}

std::optional<BinaryPrefs::Value> BinaryPrefs::BinaryProcessGet(const std::string& key)
{
    std::optional<fs::path> path = ExistingFileOfKey(key);
    if (!path) {
        Log::Error("You're trying to load data from a not exiting file");
        Log::Warning("[BinaryPrefs] No file " + PathForKey(key).string());
        return std::nullopt;
    }
    std::optional<Value> value;
    std::string fault;
    switch (ReadSave(*path, value, fault)) {
    case FileState::Whole:
        return value;
    case FileState::Missing:
        Log::Error("You're trying to load data from a not exiting file");
        Log::Warning("[BinaryPrefs] No file " + path->string());
        return std::nullopt;
    case FileState::Damaged:
        Log::Error("[BinaryPrefs] Failed to deserialize " + path->string() + ": " + fault);
        return std::nullopt;
    }
    return std::nullopt;
}

fs::path BinaryPrefs::PathForKey(std::string_view key) { return engine::Paths::DataDir() / FileNameForKey(key); }

std::string BinaryPrefs::FileNameForKey(std::string_view key)
{
    // "." and ".." are kept from ever being a name of their own, whatever is appended to them.
    if (key == "." || key == "..")
        return Encode(key, [](unsigned char) { return true; });
    return Encode(key, IsUnsafeInFileName);
}

std::optional<std::string> BinaryPrefs::KeyForFileName(std::string_view fileName)
{
    if (!EndsWith(fileName, kExtension) || fileName.find('/') != std::string_view::npos ||
        fileName.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string_view stem = fileName.substr(0, fileName.size() - kExtension.size());
    // Escapes count when this store, now or before, would have written this very name for the decoded key;
    // anything else is a name written elsewhere (the phone game), and its key is the name as it is.
    if (std::optional<std::string> decoded = Decode(stem))
        if (FileNameForKey(*decoded) == fileName || OldFileNameForKey(*decoded) == fileName)
            return decoded;
    return std::string(stem);
}

} // namespace game
