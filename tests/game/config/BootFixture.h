#pragma once
// A fresh data folder, empty stores and a fresh SDK for each test.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Paths.h"
#include "engine/core/Preferences.h"
#include "game/boot/BinaryPrefs.h"
#include "game/services/HeadlessNimbraSdk.h"
#include "game/services/Nimbra.h"

class BootFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _dir = std::filesystem::temp_directory_path() / ("throng_config_" + std::string(info->test_suite_name()) + "_" +
                                                         info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        engine::Paths::SetDataDirOverride(_dir);
        engine::Preferences::Reset();
        game::BinaryPrefs::ResetCache();
        auto sdk = std::make_unique<game::HeadlessNimbraSdk>();
        sdk_ = sdk.get();
        game::Nimbra::Install(std::move(sdk));
    }
    void TearDown() override
    {
        game::Nimbra::Install(nullptr);
        engine::Preferences::Reset();
        game::BinaryPrefs::ResetCache();
        engine::Paths::SetDataDirOverride({});
        std::filesystem::remove_all(_dir);
    }
    const std::filesystem::path& DataDir() const { return _dir; }

    game::HeadlessNimbraSdk* sdk_ = nullptr;

private:
    std::filesystem::path _dir;
};
