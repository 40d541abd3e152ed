#pragma once
// A fresh data folder and no installed SDK for each test.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Paths.h"
#include "game/services/Nimbra.h"

class SdkFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _dir = std::filesystem::temp_directory_path() / ("throng_sdk_" + std::string(info->test_suite_name()) + "_" +
                                                         info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        engine::Paths::SetDataDirOverride(_dir);
    }
    void TearDown() override
    {
        game::Nimbra::Install(nullptr);
        engine::Paths::SetDataDirOverride({});
        std::filesystem::remove_all(_dir);
    }
    const std::filesystem::path& DataDir() const { return _dir; }

private:
    std::filesystem::path _dir;
};
