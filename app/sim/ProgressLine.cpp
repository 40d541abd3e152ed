/*
 * Prints the progress text under a mutex, with _shown remembered between calls so that Clear
 * erases only what a terminal Update drew.
 */
#include "ProgressLine.h"

#include <unistd.h>

namespace sim {

bool ProgressLine::IsTerminal(FILE* out) { return out && ::isatty(::fileno(out)) == 1; }

void ProgressLine::Update(const std::string& text, bool milestone)
{
    std::lock_guard lock(_mutex);
    if (!_out)
        return;
    if (_terminal) {
        // "\033[K" erases what a longer earlier text left to the right.
        std::fprintf(_out, "\r%s\033[K", text.c_str());
        _shown = true;
    } else if (milestone) {
        std::fprintf(_out, "%s\n", text.c_str());
    }
    // The terminal text has no newline, so a buffered stream could hold it back without this
    // flush.
    std::fflush(_out);
}

void ProgressLine::Clear()
{
    std::lock_guard lock(_mutex);
    if (!_shown || !_out)
        return;
    std::fputs("\r\033[K", _out);
    std::fflush(_out);
    _shown = false;
}

} // namespace sim
