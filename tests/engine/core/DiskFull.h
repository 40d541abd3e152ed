#pragma once
// A full disk for the running process, without needing one: while alive, no file can grow past maxBytes
// (RLIMIT_FSIZE), so a write that would is cut short and then fails with EFBIG, as ENOSPC would. Works as
// root too, unlike taking away write permission.

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

namespace engine::test {

class DiskFull {
public:
    explicit DiskFull(rlim_t maxBytes)
    {
        // The kernel signals SIGXFSZ as well as failing the write; ignored, only the failure is left.
        _previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &_previous), 0);
        rlimit limited = _previous;
        limited.rlim_cur = maxBytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~DiskFull()
    {
        ::setrlimit(RLIMIT_FSIZE, &_previous);
        std::signal(SIGXFSZ, _previousHandler);
    }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

private:
    rlimit _previous{};
    void (*_previousHandler)(int) = nullptr;
};

} // namespace engine::test
