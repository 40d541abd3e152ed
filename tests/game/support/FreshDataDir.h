#pragma once
// A data folder of its own for the running test, as on a first launch: emptied and named after the test.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace game::test {

// Every folder handed out is removed when the test process ends, so runs do not pile up in /tmp. Only the process
// that made a folder removes it: a forked child that exits normally must not take its parent's data with it.
struct MadeDataDirs {
    pid_t owner = ::getpid();
    std::vector<std::filesystem::path> dirs;
    ~MadeDataDirs()
    {
        if (::getpid() != owner)
            return;
        for (const auto& dir : dirs) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }
};

inline MadeDataDirs& MadeDataDirList()
{
    static MadeDataDirs made;
    return made;
}

inline std::filesystem::path FreshDataDirPath(const std::string& prefix)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test and process in the name: ctest runs tests in parallel processes.
    std::string name = "throng_" + prefix + "_" +
                       (info ? std::string(info->test_suite_name()) + "_" + info->name() : "test") + "_" +
                       std::to_string(::getpid());
    for (char& c : name)
        if (c == '/')
            c = '_';
    std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    MadeDataDirList().dirs.push_back(dir);
    return dir;
}

} // namespace game::test
