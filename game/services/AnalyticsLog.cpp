#include "game/services/AnalyticsLog.h"

#include <chrono>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace game {
namespace fs = std::filesystem;

AnalyticsLog::AnalyticsLog(fs::path file, size_t maxBytes) : _file(std::move(file)), _maxBytes(maxBytes) {}

fs::path AnalyticsLog::File() const
{
    return _file.empty() ? engine::Paths::DataDir() / kFileName : _file;
}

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
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (!ec && size + line.size() > _maxBytes)
        Trim(file, line.size());

    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << line;
    out.flush();
    if (!out && !_reportedWriteError) {
        _reportedWriteError = true; // once: a full disk would otherwise flood the log
        engine::Log::Error("[Nimbra] cannot append to the analytics log " + file.string() + "; events are dropped.");
    }
}

void AnalyticsLog::Trim(const fs::path& file, size_t incoming)
{
    std::string text;
    if (!engine::ReadWholeFile(file, text, _maxBytes * 4)) {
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
    if (!engine::ReadWholeFile(file, text))
        return events;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos)
            nl = text.size();
        if (nl > start) {
            auto event = nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(start),
                                               text.begin() + static_cast<std::ptrdiff_t>(nl), nullptr, false);
            if (!event.is_discarded())
                events.push_back(std::move(event));
        }
        start = nl + 1;
    }
    return events;
}

} // namespace game
