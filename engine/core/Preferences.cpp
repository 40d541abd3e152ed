#include "engine/core/Preferences.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr size_t kMaxFileBytes = 16u << 20; // far above any real store; a larger file is not ours

// What identifies one version of the file: every save renames a new file into place, so a write by anyone
// changes the inode, and an edit in place changes the size or the time.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const fs::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return {};
    return {true, info.st_dev, info.st_ino, info.st_size,
            static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

struct Store {
    std::recursive_mutex mutex;
    bool loaded = false;
    bool damaged = false; // the file on disk could not be read: back it up before replacing it
    bool asked = false;   // SaveSoon() was called since the last save
    fs::path file;
    FileStamp stamp; // the version of the file values were read from (or last written)
    nlohmann::json values = nlohmann::json::object();
    // Keys set or deleted since the last save, and whether everything was deleted: a save writes these over
    // the file as it is then, so keys another process (a second copy of the game) saved meanwhile stay.
    std::set<std::string> changed;
    bool wiped = false;

    bool Dirty() const { return wiped || !changed.empty(); }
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

enum class FileRead { Missing, Whole, Damaged };

/// Reads the file as it is now: values on Whole, the fault on Damaged.
FileRead ReadFile(const fs::path& file, nlohmann::json& values, std::string& problem)
{
    std::string text;
    if (const FileProblem read = ReadFileCapped(file, kMaxFileBytes, text)) {
        if (read.fault == FileFault::Missing)
            return FileRead::Missing;
        problem = read.what;
    } else {
        std::string why;
        std::optional<nlohmann::json> parsed = ParseJson(text, why);
        if (!parsed)
            problem = "is not valid JSON (" + why + ")";
        else if (!parsed->is_object())
            problem = "does not hold a JSON object";
        else
            values = std::move(*parsed);
    }
    return problem.empty() ? FileRead::Whole : FileRead::Damaged;
}

/// The file's values with this process's unsaved changes on top.
nlohmann::json WithChanges(const Store& s, nlohmann::json base)
{
    if (s.wiped)
        base = nlohmann::json::object();
    for (const std::string& key : s.changed) {
        auto mine = s.values.find(key);
        if (mine != s.values.end())
            base[key] = *mine;
        else
            base.erase(key);
    }
    return base;
}

// A save killed before its rename leaves its temporary beside the file; it holds nothing the file lacks.
void RemoveLeftoverTemporaries(const fs::path& file)
{
    std::error_code ec;
    const std::string ours = file.filename().string();
    for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (engine::LeftoverTemporaryTarget(it->path().filename().string()) != ours || it->is_symlink(typeEc) ||
            !it->is_regular_file(typeEc))
            continue;
        std::error_code removeEc;
        if (fs::remove(it->path(), removeEc))
            Log::Info("[Preferences] Removed " + it->path().string() + ", left by a save that was cut short");
    }
}

void LoadLocked(Store& s)
{
    if (s.loaded)
        return;
    s.loaded = true;
    s.damaged = false;
    s.changed.clear();
    s.wiped = false;
    s.values = nlohmann::json::object();
    s.file = Preferences::FilePath();
    RemoveLeftoverTemporaries(s.file);
    s.stamp = StampOf(s.file);

    std::string problem;
    if (ReadFile(s.file, s.values, problem) == FileRead::Damaged) {
        s.values = nlohmann::json::object();
        s.damaged = true;
        Log::Error("[Preferences] " + s.file.string() + " " + problem + "; using defaults");
    }
}

// Another process (a second copy of the game on the same folder) may have saved since the file was read: its
// values are taken in, under this process's own changes, so a counter read here counts its games too.
void RefreshLocked(Store& s)
{
    if (!s.loaded) {
        LoadLocked(s);
        return;
    }
    const FileStamp now = StampOf(s.file);
    if (now == s.stamp)
        return;
    s.stamp = now;
    nlohmann::json disk = nlohmann::json::object();
    std::string problem;
    switch (ReadFile(s.file, disk, problem)) {
    case FileRead::Missing:
    case FileRead::Whole:
        s.values = WithChanges(s, std::move(disk));
        s.damaged = false;
        break;
    case FileRead::Damaged:
        // Kept as .corrupt by the next save; until then what was read before stands.
        s.damaged = true;
        Log::Error("[Preferences] " + s.file.string() + " " + problem + "; keeping the values read before");
        break;
    }
}

const nlohmann::json* Find(Store& s, std::string_view key)
{
    RefreshLocked(s);
    auto it = s.values.find(std::string(key));
    return it == s.values.end() ? nullptr : &*it;
}

void Put(std::string_view key, nlohmann::json value)
{
    Store& s = State();
    std::lock_guard lock(s.mutex);
    RefreshLocked(s);
    // Setting a key to the value it holds leaves nothing to write: each save is a durable write.
    nlohmann::json& slot = s.values[std::string(key)];
    if (slot != value || slot.is_null()) {
        slot = std::move(value);
        s.changed.insert(std::string(key));
    }
}

/// Holds an advisory lock on the data folder, so that two processes saving at once each merge over the
/// other's file rather than both over the same older one. Best effort: without the lock the save goes ahead.
class FolderLock {
public:
    explicit FolderLock(const fs::path& dir)
        : _fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (_fd >= 0)
            while (::flock(_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock()
    {
        if (_fd >= 0)
            ::close(_fd); // closing drops the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int _fd;
};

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
    RefreshLocked(s);
    if (s.values.erase(std::string(key)) > 0)
        s.changed.insert(std::string(key));
}

void Preferences::DeleteAll()
{
    Store& s = State();
    std::lock_guard lock(s.mutex);
    RefreshLocked(s);
    if (!s.values.empty())
        s.wiped = true;
    s.changed.clear();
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
    if (!s.Dirty())
        return true;
    FolderLock folder(s.file.parent_path());
    // The changes go over the file as it is now, not as it was read.
    nlohmann::json disk = nlohmann::json::object();
    std::string problem;
    const FileRead read = ReadFile(s.file, disk, problem);
    if (read == FileRead::Damaged) {
        fs::path backup = s.file;
        backup += ".corrupt";
        std::error_code ec;
        // A FIFO, a device, a folder or a link to one holds no values: it is moved aside as it is (a copy
        // would read it). A damaged regular file is copied, so it stays in place until the new one replaces it.
        if (!fs::is_regular_file(s.file, ec)) {
            fs::remove(backup, ec);
            fs::rename(s.file, backup, ec);
        } else {
            fs::copy_file(s.file, backup, fs::copy_options::overwrite_existing, ec);
        }
        if (ec && fs::exists(s.file)) {
            Log::Error("[Preferences] cannot keep a copy of the damaged " + s.file.string() + " as " + backup.string() +
                       " (" + ec.message() + "); not overwriting it");
            return false;
        }
        disk = s.values; // nothing of the damaged file can be kept; what this process holds is written
    }
    nlohmann::json merged = WithChanges(s, std::move(disk));
    const std::string text = Dump(merged);
    if (!WriteFileAtomically(s.file, text.data(), text.size())) {
        Log::Error("[Preferences] cannot write " + s.file.string());
        return false;
    }
    s.values = std::move(merged);
    s.changed.clear();
    s.wiped = false;
    s.damaged = false;
    s.stamp = StampOf(s.file);
    return true;
}

void Preferences::Reset()
{
    Store& s = State();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.damaged = false;
    s.asked = false;
    s.values = nlohmann::json::object();
    s.changed.clear();
    s.wiped = false;
    s.stamp = {};
    s.file.clear();
}

} // namespace engine
