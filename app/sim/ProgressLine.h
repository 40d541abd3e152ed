#pragma once
// The runner's progress on stderr. On a terminal it is one line rewritten in place ('\r'), cleared before any
// other output so that log lines and results start at the left edge; in a log (a file or a pipe) it is
// whole lines, fewer of them, so that nothing runs together. Any thread may call it (the engine's log
// sink clears it from workers).

#include <cstdio>
#include <mutex>
#include <string>

namespace sim {

class ProgressLine {
public:
    /// Writes to `out`; `terminal` chooses the updating line over whole lines.
    ProgressLine(FILE* out, bool terminal) : _out(out), _terminal(terminal) {}
    /// Whether `out` is a terminal.
    static bool IsTerminal(FILE* out);

    /// The run's state now. A terminal shows every update; a log gets a line only for a `milestone`.
    void Update(const std::string& text, bool milestone);
    /// Takes the updating line off a terminal (nothing in a log); the next Update draws it again.
    void Clear();
    bool Terminal() const { return _terminal; }

private:
    std::mutex _mutex;
    FILE* _out;
    bool _terminal;
    bool _shown = false; // an updating line is on the terminal
};

} // namespace sim
