#pragma once
// A headless game host of its own for each test: a fresh data folder, empty stores, a fresh SDK and an engine
// at 60 frames a second. No scene is loaded; tests load what they need.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "game/boot/BinaryPrefs.h"
#include "game/host/GameHost.h"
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
        game::GameHostSettings settings;
        settings.platform.fixedStep = 1.0 / 60.0;
        settings.platform.dataDir = _dir;
        host_ = game::GameHost::Create(settings);
        sdk_ = host_->HeadlessSdk();
        engine_ = &host_->GetEngine();
    }
    void TearDown() override
    {
        engine_ = nullptr;
        sdk_ = nullptr;
        host_.reset();
        std::filesystem::remove_all(_dir);
    }
    const std::filesystem::path& DataDir() const { return _dir; }

    std::unique_ptr<game::GameHost> host_;
    game::HeadlessNimbraSdk* sdk_ = nullptr;
    engine::Engine* engine_ = nullptr;

private:
    std::filesystem::path _dir;
};
