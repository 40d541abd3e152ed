/*
 * Logs the first failure of each call site with its condition, file and line, then aborts when
 * NDEBUG is not defined.
 */
#include "engine/core/Check.h"

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace engine::detail {

void ReportFailedCheck(const char* condition, const char* file, int line, std::atomic<bool>& reported)
{
    // exchange returns the old value, so of several threads failing here at once just one logs.
    if (!reported.exchange(true)) {
        std::string message = "[Check] failed: ";
        message += condition;
        message += " at ";
        message += file;
        message += ':';
        message += std::to_string(line);
        Log::Error(message);
    }
#ifndef NDEBUG
    std::abort();
#endif
}

} // namespace engine::detail
