#pragma once
// A data folder of its own for the running test, as on a first launch: emptied, pointed at, and the stores'
// caches forgotten so that nothing of an earlier test leaks in.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Paths.h"
#include "engine/core/Preferences.h"
#include "game/boot/BinaryPrefs.h"

namespace game::test {

inline std::filesystem::path UseFreshDataDir(const std::string& prefix)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test and process in the name: ctest runs tests in parallel processes.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("throng_" + prefix + "_" + (info ? std::string(info->test_suite_name()) + "_" + info->name() : "test") + "_" +
         std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Paths::SetDataDirOverride(dir);
    engine::Preferences::Reset();
    BinaryPrefs::ResetCache();
    return dir;
}

} // namespace game::test
