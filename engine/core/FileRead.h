#pragma once
// Reading the files the game loads (assets and the data folder's files), any of which a player, a tool or a
// hostile download may have replaced by something else: a link to /dev/zero, a FIFO, a folder, a file of
// gigabytes. One place decides what such a file can do: it is refused with words for a log line, never read
// without bound and never waited on. Any thread; no state.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace engine {

enum class FileFault {
    None,
    Missing,       // nothing by that name (a dangling link included)
    NotAFile,      // a FIFO, a device, a socket or a folder
    TooLarge,      // more bytes than the cap of its kind, or still growing past it while read
    OutsideFolder, // a link that leads out of the folder the file must stay in
    Unreadable,    // refused by the system (permissions, I/O error)
};

/// Why a file was not read. `what` reads after the file's name: "is a FIFO, not a regular file",
/// "is 17825792 bytes, more than the 16 MiB a file of its kind may hold".
struct FileProblem {
    FileFault fault = FileFault::None;
    std::string what;
    explicit operator bool() const { return fault != FileFault::None; }
};

/// Reads a whole regular file of at most maxBytes into out (emptied on failure). The open never blocks (a
/// FIFO without a writer, a terminal), the checks are made on the open file itself (so a rename between a
/// check and the read cannot slip another file in), and no more than maxBytes + 1 bytes are ever read (so a
/// file that grows while read, or lies about its size as /proc's do, is refused too). With a folder given,
/// file must name something inside it and a symbolic link is followed only while it stays inside.
FileProblem ReadFileCapped(const std::filesystem::path& file, size_t maxBytes, std::string& out,
                           const std::filesystem::path& folder = {});

/// ReadFileCapped, logging one error "[tag] FILE: WHAT; consequence" when the file cannot be used. A missing
/// file is logged too unless quietWhenMissing (a file that is optional: a first run's preferences).
bool ReadFileOrLog(const std::filesystem::path& file, size_t maxBytes, std::string& out, std::string_view tag,
                   std::string_view consequence, const std::filesystem::path& folder = {},
                   bool quietWhenMissing = false);

/// open(2) of file with flags and mode, resolved so that nothing outside folder is reached: file must lie in
/// folder, and a symbolic link that leads out of it (or any link at the last step, where openat2 is not
/// available) fails with EXDEV. Returns the descriptor, or -1 with errno set. For writers that must not follow
/// a link out of their folder (the analytics log).
int OpenInFolder(const std::filesystem::path& folder, const std::filesystem::path& file, int flags, mode_t mode = 0);

/// Opens a file for a caller that reads or writes it itself (an append-only log): as ReadFileCapped opens one,
/// never blocking, refusing what is not a regular file and, with a folder given, a link out of it. flags may
/// hold O_CREAT (with mode). Returns the descriptor, or -1 with problem saying why.
int OpenRegularFile(const std::filesystem::path& file, int flags, mode_t mode, FileProblem& problem,
                    const std::filesystem::path& folder = {});

/// A byte count in words for a message: "16 MiB", "64 KiB", "1000 bytes".
std::string DescribeBytes(size_t bytes);

} // namespace engine
