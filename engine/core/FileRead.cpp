#include "engine/core/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string KindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISDIR(mode))
        return "a folder";
    return "something else";
}

FileProblem OpenFailed(int error, const fs::path& folder)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return {FileFault::Missing, "does not exist"};
    case EXDEV:
        return {FileFault::OutsideFolder, "is a link that leads out of its folder " + folder.string()};
    case ENXIO: // a socket, or a device without its driver
        return {FileFault::NotAFile, "is a socket or a device, not a regular file"};
    default:
        return {FileFault::Unreadable, "cannot be opened (" + ErrnoText(error) + ")"};
    }
}

FileProblem TooLarge(const std::string& size, size_t maxBytes)
{
    return {FileFault::TooLarge,
            "is " + size + ", more than the " + DescribeBytes(maxBytes) + " a file of its kind may hold"};
}

} // namespace

std::string DescribeBytes(size_t bytes)
{
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

int OpenInFolder(const fs::path& folder, const fs::path& file, int flags, mode_t mode)
{
    const fs::path base = folder.empty() ? fs::path(".") : folder;
    const fs::path relative = file.lexically_normal().lexically_relative(base.lexically_normal());
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") {
        errno = EXDEV;
        return -1;
    }
    const int dir = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return -1;
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.mode = (flags & O_CREAT) != 0 ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    int fd = static_cast<int>(::syscall(SYS_openat2, dir, relative.c_str(), &how, sizeof how));
    if (fd < 0 && (errno == ENOSYS || errno == EPERM)) {
        // Before Linux 5.6, or where a sandbox filters the call out (some answer EPERM): no link is followed at
        // the last step at all, which keeps the rule and refuses more than it must. (A plain name has no other
        // step; a real EPERM comes back from openat as well.)
        fd = ::openat(dir, relative.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0 && errno == ELOOP)
            errno = EXDEV;
    }
    const int error = errno;
    ::close(dir);
    errno = error;
    return fd;
}

int OpenRegularFile(const fs::path& file, int flags, mode_t mode, FileProblem& problem, const fs::path& folder)
{
    problem = {};
    // O_NONBLOCK: a FIFO without a reader or writer opens at once instead of waiting for one; it is refused
    // below. (On a regular file the flag does nothing.)
    flags |= O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    const int fd = folder.empty() ? ::open(file.c_str(), flags, mode) : OpenInFolder(folder, file, flags, mode);
    if (fd < 0) {
        problem = OpenFailed(errno, folder);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        problem = {FileFault::Unreadable, "cannot be read (" + ErrnoText(errno) + ")"};
    else if (!S_ISREG(info.st_mode))
        problem = {FileFault::NotAFile, "is " + KindOf(info.st_mode) + ", not a regular file"};
    if (problem) {
        ::close(fd);
        return -1;
    }
    return fd;
}

FileProblem ReadFileCapped(const fs::path& file, size_t maxBytes, std::string& out, const fs::path& folder)
{
    out.clear();
    FileProblem opened;
    const int fd = OpenRegularFile(file, O_RDONLY, 0, opened, folder);
    if (fd < 0)
        return opened;
    auto fail = [&](FileProblem problem) {
        ::close(fd);
        out.clear();
        out.shrink_to_fit();
        return problem;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail({FileFault::Unreadable, "cannot be read (" + ErrnoText(errno) + ")"});
    if (static_cast<uint64_t>(info.st_size) > maxBytes)
        return fail(TooLarge(std::to_string(info.st_size) + " bytes", maxBytes));

    // Sized by fstat, yet read to the end: a file may grow, and some report no size at all. One byte past the
    // cap is room enough to tell.
    const size_t room = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
    out.resize(std::min(static_cast<size_t>(info.st_size) + 1, room));
    size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            if (got > maxBytes)
                return fail(TooLarge("still growing past that while it was read", maxBytes));
            out.resize(std::min(room, std::max<size_t>(got * 2, 4096)));
        }
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail({FileFault::Unreadable, "cannot be read (" + ErrnoText(errno) + ")"});
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    return {};
}

bool ReadFileOrLog(const fs::path& file, size_t maxBytes, std::string& out, std::string_view tag,
                   std::string_view consequence, const fs::path& folder, bool quietWhenMissing)
{
    const FileProblem problem = ReadFileCapped(file, maxBytes, out, folder);
    if (!problem)
        return true;
    if (problem.fault == FileFault::Missing && quietWhenMissing)
        return false;
    // Built by appending: GCC 12 at -O3 reports a false -Wrestrict for "[" + std::string(...).
    std::string line = "[";
    line.append(tag).append("] ").append(file.string()).append(": ").append(problem.what);
    if (!consequence.empty())
        line.append("; ").append(consequence);
    Log::Error(line);
    return false;
}

} // namespace engine
