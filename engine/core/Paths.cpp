#include "engine/core/Paths.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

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

bool WriteFileAtomically(const fs::path& target, const void* data, size_t size)
{
    fs::path temp = target;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const char* bytes = static_cast<const char*>(data);
    size_t written = 0;
    while (written < size) {
        ssize_t n = ::write(fd, bytes + written, size - written);
        if (n <= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    bool ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool ReadWholeFile(const fs::path& file, std::string& out, size_t maxBytes)
{
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    if (ec || size > maxBytes)
        return false;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return false;
    out.resize(static_cast<size_t>(size));
    size_t got = size ? std::fread(out.data(), 1, out.size(), f) : 0;
    std::fclose(f);
    out.resize(got);
    return got == size;
}

} // namespace engine
