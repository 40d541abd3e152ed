#pragma once
// The real boot and game scenes, headless and fixed-step with a seed, in a fresh data folder with a headless
// SDK. Boot() runs the boot scene until the game scene has loaded its map and shows the home screen.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/boot/ABTestLoader.h"
#include "game/boot/BinaryPrefs.h"
#include "game/host/GameHost.h"
#include "game/match/GameManager.h"
#include "game/match/SpawnManager.h"
#include "game/scenes/GameScene.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/HeadlessNimbraSdk.h"

class MatchFixture : public ::testing::Test {
protected:
    static constexpr int kBootFrames = 900;

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        _dir = std::filesystem::temp_directory_path() / ("throng_match_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        game::GameHostSettings settings;
        settings.platform.preset = engine::HostPreset::Headless;
        settings.platform.seed = 7;
        settings.platform.workerThreads = 2;
        settings.platform.dataDir = _dir;
        Configure(settings);
        host_ = game::GameHost::Create(settings);
        if (!host_)
            return; // a window that could not open: the test skips
        sdk_ = host_->HeadlessSdk();
        engine_ = &host_->GetEngine();
        engine_->clock().targetFrameRate = 30;
        // A small population keeps the matches quick; the rules under test do not depend on it.
        engine_->scenes().sceneLoaded.Add([this](engine::Scene& scene) {
            if (scene.buildIndex() == game::kGameSceneIndex)
                ++gameLoads_;
            if (game::SpawnManager* spawner = game::SpawnManager::Instance())
                spawner->SetPopulationScale(0.05f);
        });
    }

    void TearDown() override
    {
        engine_ = nullptr;
        host_.reset();
        std::filesystem::remove_all(_dir);
    }

    /// A fixture's changes to the host it is about to make (real audio, the window's size).
    virtual void Configure(game::GameHostSettings&) {}

    /// Boots with a remote payload; tweak runs on the loader before the game scene is built.
    void Boot(const nlohmann::json& payload = nlohmann::json::object(),
              const std::function<void(game::ABTestLoader&)>& tweak = nullptr)
    {
        sdk_->SetRemoteConfig(payload.is_null() ? nlohmann::json::object() : payload);
        host_->Boot();
        ASSERT_NE(game::ABTestLoader::Instance(), nullptr);
        if (tweak)
            tweak(*game::ABTestLoader::Instance());
        ASSERT_TRUE(engine_->RunUntil([] { return MapShown(); }, kBootFrames)) << "the game scene never got ready";
    }

    static game::GameManager& Match() { return *game::GameManager::Instance(); }
    /// The map is in place and the match controller has finished its map-loaded sequence.
    static bool MapShown()
    {
        game::GameManager* match = game::GameManager::Instance();
        return match && match->MapLoaded();
    }
    /// A later load of the game scene than the one counted in `loads` is ready on its home screen.
    bool HomeAgain(int loads) const
    {
        game::GameManager* match = game::GameManager::Instance();
        return gameLoads_ > loads && match && match->MapLoaded() && match->IsOnHome();
    }

    std::vector<std::string> InterstitialPlacements()
    {
        std::vector<std::string> out;
        for (const auto& event : game::AnalyticsLog::Read(sdk_->Analytics().File()))
            if (event.value("name", "") == "interstitial_shown")
                out.push_back(event.value("placement", ""));
        return out;
    }

    std::unique_ptr<game::GameHost> host_;
    game::HeadlessNimbraSdk* sdk_ = nullptr;
    engine::Engine* engine_ = nullptr;
    int gameLoads_ = 0;

private:
    std::filesystem::path _dir;
};
