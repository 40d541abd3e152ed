#include "game/boot/BinaryPrefs.h"

#include <cerrno>
#include <cstring>
#include <span>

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

bool IsPlainKeyChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ' ';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool EndsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

} // namespace

void BinaryPrefs::AddKey(const std::string& key, Value value) { DataToSave()[key] = std::move(value); }

BinaryPrefs::Dictionary& BinaryPrefs::DataToSave()
{
    if (!Cache())
        Cache() = GetAll();
    return *Cache();
}

bool BinaryPrefs::IsLoaded() { return Cache().has_value(); }

void BinaryPrefs::ResetCache() { Cache().reset(); }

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
    if (hardCheck) {
        std::error_code ec;
        return fs::exists(PathForKey(key), ec);
    }
    return DataToSave().count(key) > 0;
}

void BinaryPrefs::DeleteKey(const std::string& key)
{
    if (HasKey(key, true)) {
        std::error_code ec;
        if (!fs::remove(PathForKey(key), ec) && ec)
            Log::Error("[BinaryPrefs] Could not delete " + PathForKey(key).string() + ": " + ec.message());
    }
    DataToSave().erase(key);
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
    Log::Info("Binary Prefs deleted");
}

void BinaryPrefs::ForceSave()
{
    if (!Cache())
        return; // nothing was loaded, so nothing can have changed
    bool allWritten = true;
    for (const auto& [key, value] : *Cache())
        allWritten = BinaryProcessSet(key, value) && allWritten;
    if (allWritten)
        Cache().reset();
}

BinaryPrefs::Dictionary BinaryPrefs::GetAll()
{
    Dictionary all;
    fs::path dir = engine::Paths::DataDir();
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        Log::Error("[BinaryPrefs] Could not list " + dir.string() + ": " + ec.message());
        return all;
    }
    for (const fs::directory_entry& entry : it) {
        std::string name = entry.path().filename().string();
        if (!EndsWith(name, kExtension))
            continue;
        std::error_code typeEc;
        if (!entry.is_regular_file(typeEc))
            continue;
        std::optional<std::string> key = KeyForFileName(name);
        if (!key) {
            Log::Warning("[BinaryPrefs] Ignoring " + entry.path().string() + ": not a file name this store writes");
            continue;
        }
        if (std::optional<Value> value = GetObject(*key))
            all.emplace(std::move(*key), std::move(*value));
    }
    return all;
}

bool BinaryPrefs::SetObject(const std::string& key, const Value& value)
{
    // A stale cached copy would overwrite this file on the next save, so it follows the file.
    if (Cache())
        if (auto it = Cache()->find(key); it != Cache()->end())
            it->second = value;
    return BinaryProcessSet(key, value);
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
    errno = 0;
    if (!engine::WriteFileAtomically(path, bytes.data(), bytes.size())) {
        int error = errno;
        Log::Error("Failed to serialize. Reason : could not write " + path.string() +
                   (error ? std::string(" (") + std::strerror(error) + ")" : std::string()));
        return false;
    }
    return true;
}

std::optional<BinaryPrefs::Value> BinaryPrefs::BinaryProcessGet(const std::string& key)
{
    fs::path path = PathForKey(key);
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        Log::Error("You're trying to load data from a not exiting file");
        Log::Warning("[BinaryPrefs] No file " + path.string());
        return std::nullopt;
    }
    std::string bytes;
    if (!engine::ReadWholeFile(path, bytes, kMaxSaveBytes)) {
        Log::Error("[BinaryPrefs] Could not read " + path.string() + " (unreadable or larger than " +
                   std::to_string(kMaxSaveBytes) + " bytes)");
        return std::nullopt;
    }
    std::string error;
    std::optional<Value> value = nrbf::NrbfReader::Read(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), error);
    if (!value)
        Log::Error("[BinaryPrefs] Failed to deserialize " + path.string() + ": " + error);
    return value;
}

fs::path BinaryPrefs::PathForKey(std::string_view key) { return engine::Paths::DataDir() / FileNameForKey(key); }

std::string BinaryPrefs::FileNameForKey(std::string_view key)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name;
    name.reserve(key.size() + kExtension.size());
    for (char ch : key) {
        auto c = static_cast<unsigned char>(ch);
        if (IsPlainKeyChar(c)) {
            name += ch;
        } else {
            name += '%';
            name += kHex[c >> 4];
            name += kHex[c & 15];
        }
    }
    name += kExtension;
    return name;
}

std::optional<std::string> BinaryPrefs::KeyForFileName(std::string_view fileName)
{
    if (!EndsWith(fileName, kExtension))
        return std::nullopt;
    std::string_view stem = fileName.substr(0, fileName.size() - kExtension.size());
    std::string key;
    for (size_t i = 0; i < stem.size(); ++i) {
        auto c = static_cast<unsigned char>(stem[i]);
        if (IsPlainKeyChar(c)) {
            key += stem[i];
            continue;
        }
        if (c != '%' || i + 2 >= stem.size())
            return std::nullopt;
        int hi = HexDigit(stem[i + 1]);
        int lo = HexDigit(stem[i + 2]);
        auto decoded = static_cast<unsigned char>(hi * 16 + lo);
        // Only the spelling FileNameForKey produces counts, so each key has exactly one file.
        if (hi < 0 || lo < 0 || IsPlainKeyChar(decoded))
            return std::nullopt;
        key += static_cast<char>(decoded);
        i += 2;
    }
    return key;
}

} // namespace game
