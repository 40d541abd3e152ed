#pragma once
// Programmer errors: THRONG_CHECK(condition) stops a debug build at the broken promise, and in a release build
// logs it once per call site and answers false, so the caller can fall back safely:
//
//     if (!THRONG_CHECK(body != nullptr))
//         return;
//
// Never use it for bad data or refused gameplay actions: those fail soft without it.

#include <atomic>

namespace engine::detail {

/// Reports a failed check; aborts in builds without NDEBUG. `reported` silences repeats of one call site.
void ReportFailedCheck(const char* condition, const char* file, int line, std::atomic<bool>& reported);

} // namespace engine::detail

#define THRONG_CHECK(condition)                                                                                        \
    ([&]() -> bool {                                                                                                   \
        if (condition) [[likely]]                                                                                      \
            return true;                                                                                               \
        static std::atomic<bool> reported{false};                                                                      \
        ::engine::detail::ReportFailedCheck(#condition, __FILE__, __LINE__, reported);                                 \
        return false;                                                                                                  \
    }())
