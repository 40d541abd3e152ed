#pragma once
// The engine log: three levels written to one replaceable sink. Game diagnostics start with "[ClassName]".

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    /// Replaces the sink and returns the previous one. An empty sink restores the default (stderr).
    static LogSink SetSink(LogSink sink);
    /// Messages below this level are dropped before they reach the sink.
    static void SetMinimumLevel(LogLevel level);
};

/// Captures every log line while it is alive; tests read what the code under test logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return _lines; }
    bool Contains(std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
    LogSink _previous;
};

} // namespace engine
