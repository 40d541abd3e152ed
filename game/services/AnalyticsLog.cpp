#include "game/services/AnalyticsLog.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "engine/core/FileRead.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace game {
namespace fs = std::filesystem;

AnalyticsLog::AnalyticsLog(fs::path file, size_t maxBytes) : _file(std::move(file)), _maxBytes(maxBytes) {}

fs::path AnalyticsLog::File() const { return _file.empty() ? engine::Paths::DataDir() / kFileName : _file; }

void AnalyticsLog::Append(std::string_view name, const nlohmann::json& properties, const nlohmann::json& extra)
{
    nlohmann::json event = nlohmann::json::object();
    event["name"] = std::string(name);
    event["properties"] = properties.is_null() ? nlohmann::json::object() : properties;
    if (extra.is_object())
        for (auto it = extra.begin(); it != extra.end(); ++it)
            event[it.key()] = it.value();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    event["time"] = std::chrono::duration<double>(now).count();

    // Names and values come from game data; a stray byte must not throw, so invalid UTF-8 is replaced.
    std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line += '\n';
    if (line.size() > _maxBytes / 2) {
        engine::Log::Warning("[Nimbra] analytics event \"" + std::string(name) + "\" is " +
                             std::to_string(line.size()) + " bytes, more than half the log's cap; dropped.");
        return;
    }

    const fs::path file = File();
    engine::FileProblem problem;
    int fd = OpenLog(file, problem);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && static_cast<uint64_t>(info.st_size) + line.size() > _maxBytes) {
        ::close(fd);
        Trim(file, line.size());
        fd = OpenLog(file, problem);
    }
    if (fd >= 0 && !AppendLine(fd, file, line))
        problem.what = "cannot be written (" + std::error_code(errno, std::generic_category()).message() + ")";
    if (fd >= 0)
        ::close(fd);
    if (!problem.what.empty() && !_reportedWriteError) {
        _reportedWriteError = true; // once: a full disk would otherwise flood the log
        engine::Log::Error("[Nimbra] cannot append to the analytics log " + file.string() + ": " + problem.what +
                           "; events are dropped.");
    }
}

int AnalyticsLog::OpenLog(const fs::path& file, engine::FileProblem& problem)
{
    // Within its folder: the clean-up below cuts the file, and must never cut what a link leads to.
    return engine::OpenRegularFile(file, O_RDWR | O_CREAT | O_APPEND, 0644, problem, file.parent_path());
}

bool AnalyticsLog::AppendLine(int fd, const fs::path& file, const std::string& line)
{
    // A crash or a full disk mid-append leaves a last line without its end; an event written after it would
    // glue onto it and be lost with it, so the torn piece is cut off first.
    off_t end = ::lseek(fd, 0, SEEK_END);
    bool ok = end >= 0;
    if (ok && end > 0) {
        const off_t lineStart = LastLineBoundary(fd, end);
        ok = lineStart >= 0 && (lineStart == end || ::ftruncate(fd, lineStart) == 0);
        if (ok)
            end = lineStart;
    }
    size_t written = 0;
    while (ok && written < line.size()) {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<size_t>(n);
    }
    // The part of a line that did get written is taken back, so the file ends on a whole line again.
    const int error = errno;
    if (!ok && end >= 0 && written > 0 && ::ftruncate(fd, end) != 0)
        engine::Log::Warning("[Nimbra] could not take back a torn line of " + file.string());
    errno = error;
    return ok;
}

off_t AnalyticsLog::LastLineBoundary(int fd, off_t end)
{
    char buffer[4096];
    off_t at = end;
    while (at > 0) {
        const off_t from = at > static_cast<off_t>(sizeof buffer) ? at - static_cast<off_t>(sizeof buffer) : 0;
        const auto want = static_cast<size_t>(at - from);
        if (::pread(fd, buffer, want, from) != static_cast<ssize_t>(want))
            return -1;
        for (size_t i = want; i > 0; --i)
            if (buffer[i - 1] == '\n')
                return from + static_cast<off_t>(i);
        at = from;
    }
    return 0;
}

void AnalyticsLog::Trim(const fs::path& file, size_t incoming)
{
    std::string text;
    if (engine::ReadFileCapped(file, _maxBytes * 4, text, file.parent_path())) {
        // Unreadable or far too large: start over rather than grow without bound.
        std::error_code ec;
        fs::remove(file, ec);
        return;
    }
    const size_t budget = _maxBytes / 2 > incoming ? _maxBytes / 2 - incoming : 0;
    size_t start = 0;
    while (start < text.size() && text.size() - start > budget) {
        const size_t nl = text.find('\n', start);
        start = nl == std::string::npos ? text.size() : nl + 1;
    }
    const std::string kept = text.substr(start);
    if (!engine::WriteFileAtomically(file, kept.data(), kept.size()))
        engine::Log::Error("[Nimbra] cannot trim the analytics log " + file.string() + ".");
}

std::vector<nlohmann::json> AnalyticsLog::Read(const fs::path& file)
{
    std::vector<nlohmann::json> events;
    std::string text;
    if (engine::ReadFileCapped(file, kMaxReadBytes, text, file.parent_path()))
        return events;
    const std::string_view all = text;
    size_t start = 0;
    while (start < all.size()) {
        size_t nl = all.find('\n', start);
        if (nl == std::string::npos)
            nl = all.size();
        std::string problem;
        if (nl > start)
            if (std::optional<nlohmann::json> event = engine::ParseJson(all.substr(start, nl - start), problem))
                events.push_back(std::move(*event));
        start = nl + 1;
    }
    return events;
}

} // namespace game
