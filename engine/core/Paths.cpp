#include "engine/core/Paths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

#ifndef THRONG_ASSETS_DIR_DEFAULT
#define THRONG_ASSETS_DIR_DEFAULT "assets"
#endif

namespace engine {
namespace fs = std::filesystem;
namespace {

struct PathState {
    std::mutex mutex;
    fs::path dataOverride;
    fs::path assets;
};

PathState& State()
{
    static PathState state;
    return state;
}

} // namespace

fs::path Paths::DataDir()
{
    std::lock_guard lock(State().mutex);
    fs::path dir = State().dataOverride;
    if (dir.empty()) {
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            dir = fs::path(xdg) / "throng";
        else if (const char* home = std::getenv("HOME"); home && *home)
            dir = fs::path(home) / ".local" / "share" / "throng";
        else
            dir = fs::temp_directory_path() / "throng";
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

void Paths::SetDataDirOverride(const fs::path& dir)
{
    std::lock_guard lock(State().mutex);
    State().dataOverride = dir;
}

fs::path Paths::AssetsDir()
{
    std::lock_guard lock(State().mutex);
    if (!State().assets.empty())
        return State().assets;
    if (const char* env = std::getenv("THRONG_ASSETS"); env && *env)
        return env;
    return THRONG_ASSETS_DIR_DEFAULT;
}

void Paths::SetAssetsDir(const fs::path& dir)
{
    std::lock_guard lock(State().mutex);
    State().assets = dir;
}

namespace {

// Unique per process; with the pid it makes every temporary name of this machine distinct.
std::atomic<unsigned> g_tempCounter{0};

// Each writer gets a temporary of its own (O_EXCL), so two writers of one file never share, truncate or
// rename away each other's bytes. The name stays within NAME_MAX however long the target's is.
int CreateUniqueTemp(const fs::path& target, fs::path& temp)
{
    std::string stem = target.filename().string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix = "."; // appended, not "." + string: GCC 12 warns falsely (-Wrestrict) on that form
        suffix += std::to_string(::getpid());
        suffix += '.';
        suffix += std::to_string(g_tempCounter.fetch_add(1));
        suffix += ".tmp";
        constexpr size_t kNameMax = 255;
        std::string name = stem.substr(0, std::min(stem.size(), kNameMax - suffix.size())) + suffix;
        temp = target.parent_path() / name;
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd; // EEXIST: a leftover of a crashed process that had our pid; try the next number
    }
    return -1;
}

bool SyncFolder(const fs::path& dir)
{
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Some file systems cannot sync a folder (EINVAL); the rename is then as durable as they make it.
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

} // namespace

bool WriteFileAtomically(const fs::path& target, const void* data, size_t size)
{
    fs::path temp;
    int fd = CreateUniqueTemp(target, temp);
    if (fd < 0)
        return false;
    auto fail = [&temp](int fdToClose) {
        int error = errno;
        if (fdToClose >= 0)
            ::close(fdToClose);
        ::unlink(temp.c_str());
        errno = error;
        return false;
    };
    const char* bytes = static_cast<const char*>(data);
    size_t written = 0;
    while (written < size) {
        ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return fail(fd);
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0)
        return fail(fd);
    if (::close(fd) != 0)
        return fail(-1);
    if (std::rename(temp.c_str(), target.c_str()) != 0)
        return fail(-1);
    // The rename is in the folder's entries; without this a power cut can bring back the old file, or none.
    return SyncFolder(target.parent_path());
}

std::optional<std::string> LeftoverTemporaryTarget(std::string_view name)
{
    constexpr std::string_view kTmp = ".tmp";
    if (name.size() < kTmp.size() || name.substr(name.size() - kTmp.size()) != kTmp)
        return std::nullopt;
    name.remove_suffix(kTmp.size());
    long numbers[2] = {0, 0}; // the counter, then the pid
    for (long& number : numbers) {
        const size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || dot + 1 == name.size() || name.size() - dot > 12)
            return std::nullopt;
        for (char c : name.substr(dot + 1)) {
            if (c < '0' || c > '9')
                return std::nullopt;
            number = number * 10 + (c - '0');
        }
        name = name.substr(0, dot);
    }
    const long pid = numbers[1];
    if (name.empty() || pid <= 0 || pid == static_cast<long>(::getpid()))
        return std::nullopt;
    // No such process: its write can never finish. EPERM means it runs as someone else.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
        return std::nullopt;
    return std::string(name);
}

bool ReadWholeFile(const fs::path& file, std::string& out, size_t maxBytes)
{
    return !ReadFileCapped(file, maxBytes, out);
}

} // namespace engine
