#pragma once
// The local stand-in for the analytics back ends: every event becomes one JSON line
// {"name", "properties", "time", ...} appended to analytics.jsonl in the data folder. An append-only log,
// not written atomically like the other files: a torn last line (a crash or a full disk mid-append) is cut
// off before the next append, so every event starts on a line of its own. The file is capped: when an append
// would pass the cap, the oldest lines are dropped (that rewrite is atomic) until half the cap is free.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
struct FileProblem;
}

namespace game {

class AnalyticsLog {
public:
    static constexpr size_t kDefaultMaxBytes = 1u << 20;
    static constexpr std::string_view kFileName = "analytics.jsonl";

    /// An empty file means engine::Paths::DataDir() / kFileName, resolved at each append.
    explicit AnalyticsLog(std::filesystem::path file = {}, size_t maxBytes = kDefaultMaxBytes);

    /// Appends one event. extra holds further top-level members (level, score, ...); properties may be null.
    /// time is wall-clock seconds since the Unix epoch.
    void Append(std::string_view name, const nlohmann::json& properties, const nlohmann::json& extra = nullptr);

    std::filesystem::path File() const;
    size_t MaxBytes() const { return _maxBytes; }

    /// Every event of a log file, oldest first. Lines that do not parse (a crash mid-write) are skipped; a
    /// file that is not a regular one in its folder, or over kMaxReadBytes, reads as no events.
    static std::vector<nlohmann::json> Read(const std::filesystem::path& file);
    static constexpr size_t kMaxReadBytes = 64u << 20;

private:
    void Trim(const std::filesystem::path& file, size_t incoming);
    /// The log opened for appending: a regular file in its own folder (created when missing), never a link
    /// out of it nor a FIFO; -1 with the problem otherwise.
    static int OpenLog(const std::filesystem::path& file, engine::FileProblem& problem);
    /// Appends one whole line after the file's last line end; false (errno set) when it could not.
    static bool AppendLine(int fd, const std::filesystem::path& file, const std::string& line);
    /// The offset just past the last '\n' before end (0 when there is none), -1 when the file cannot be read.
    static off_t LastLineBoundary(int fd, off_t end);

    std::filesystem::path _file;
    size_t _maxBytes;
    bool _reportedWriteError = false;
};

} // namespace game
