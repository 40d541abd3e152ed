/*
 * Sends each message through a level filter to one process-wide sink, standard error by default.
 * The sink, the minimum level and the mutex that guards them live in function-local statics, built
 * on first use, so logging works even during static initialisation. LogCapture borrows the sink
 * for its lifetime and puts the previous one back.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

void DefaultSink(LogLevel level, std::string_view message)
{
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // A string_view need not end in a zero byte, so the length is passed with the text.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

LogSink& Sink()
{
    static LogSink sink = DefaultSink;
    return sink;
}

LogLevel& MinimumLevel()
{
    static LogLevel level = LogLevel::Info;
    return level;
}

} // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

// The mutex is not recursive, so a sink must not log or replace the sink itself.
void Log::Write(LogLevel level, std::string_view message)
{
    // Workers may log too (navigation builds), so the sink is called under a lock.
    std::lock_guard lock(SinkMutex());
    if (static_cast<int>(level) < static_cast<int>(MinimumLevel()))
        return;
    Sink()(level, message);
}

LogSink Log::SetSink(LogSink sink)
{
    std::lock_guard lock(SinkMutex());
    LogSink previous = std::move(Sink());
    // An empty std::function would throw when called, so Sink() is kept callable at all times.
    Sink() = sink ? std::move(sink) : LogSink(DefaultSink);
    return previous;
}

void Log::SetMinimumLevel(LogLevel level)
{
    std::lock_guard lock(SinkMutex());
    MinimumLevel() = level;
}

LogCapture::LogCapture()
{
    // The lambda holds this, which is why the class cannot be copied. Nested captures must end in
    // reverse order, or a sink pointing at a dead capture is restored.
    _previous = Log::SetSink([this](LogLevel level, std::string_view text) {
        _lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(_previous)); }

bool LogCapture::Contains(std::string_view fragment) const
{
    for (const Line& line : _lines)
        if (line.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

int LogCapture::Count(LogLevel level) const
{
    int count = 0;
    for (const Line& line : _lines)
        count += line.level == level;
    return count;
}

} // namespace engine
