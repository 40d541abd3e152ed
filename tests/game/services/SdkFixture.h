#pragma once
// A fresh data folder and no installed SDK for each test: the platform host alone, so the SDK under test is the
// only one.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/host/Host.h"
#include "engine/scene/Engine.h"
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
        engine::HostSettings settings;
        settings.dataDir = _dir;
        settings.fixedStep = 1.0 / 60.0;
        _host = engine::Host::Create(settings);
        engine_ = &_host->GetEngine();
    }
    void TearDown() override
    {
        game::Nimbra::Install(nullptr); // the SDK under test goes before the platform it may call
        _host.reset();
        std::filesystem::remove_all(_dir);
    }
    const std::filesystem::path& DataDir() const { return _dir; }

    engine::Engine* engine_ = nullptr; // fixed step, 60 frames a second

private:
    std::filesystem::path _dir;
    std::unique_ptr<engine::Host> _host;
};
