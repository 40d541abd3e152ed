/*
 * Locates, reads and writes save files as raw bytes, and gives tests a temporary folder to stand
 * in for the game's data folder. SaveStoreTest redirects engine::Paths there in SetUp and undoes
 * it in TearDown, resetting the BinaryPrefs cache both times. A derived fixture that overrides
 * either method has to call the base version too.
 */
#pragma once
// Shared by the save-store tests: the fixture files and a private data folder per test.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Paths.h"
#include "game/boot/BinaryPrefs.h"

namespace game::testing {

inline std::filesystem::path FixturePath(const std::string& name)
{
    return std::filesystem::path(THRONG_FIXTURES_DIR) / "nrbf" / (name + ".marluxsave");
}

// A file that cannot be opened yields an empty vector, the same as an empty file, so callers that
// care must check.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline const std::vector<std::string>& FixtureNames()
{
    static const std::vector<std::string> names = {"INT_42",   "BOOL_T",    "FLOAT_15", "DOUBLE_POP",
                                                   "STR_NAME", "STR_EMPTY", "TD_NEW",   "RV_USED"};
    return names;
}

/// Gives the test its own empty data folder (inside an outer folder, so escapes can be seen) and a cold cache.
class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id separates test processes running at once, and the counter separates tests
        // within one process.
        static std::atomic<int> counter{0};
        _outer = std::filesystem::temp_directory_path() /
                 ("throng-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids get reused, so a folder left by an earlier run may carry this name.
        std::filesystem::remove_all(_outer);
        _dir = _outer / "data";
        std::filesystem::create_directories(_dir);
        engine::Paths::SetDataDirOverride(_dir);
        BinaryPrefs::ResetCache();
    }

    void TearDown() override
    {
        BinaryPrefs::ResetCache();
        engine::Paths::SetDataDirOverride({});
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::filesystem::remove_all(_outer, ec);
    }

    void CopyFixtures()
    {
        for (const std::string& name : FixtureNames())
            WriteBytes(_dir / (name + ".marluxsave"), ReadBytes(FixturePath(name)));
    }

    std::vector<std::string> FileNames(const std::filesystem::path& dir) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order, so sorting makes results comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path _outer;
    std::filesystem::path _dir;
};

} // namespace game::testing
