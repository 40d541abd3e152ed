/*
 * Runs the boot scene on a headless host, from loading it to the moment the scene at index 1 is
 * built, and checks what is ready by then. The fixture registers both scenes before a test loads
 * the boot one, and engine frames then carry the boot on until index 1 is active. The tests vary
 * the SDK, its remote records or the run's overrides, and these must be set before the load. What
 * the game scene would find is sampled inside its builder, because a check made afterwards would
 * also pass if a record arrived late.
 */
#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/boot/ABTestLoader.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/HalfTimeConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/RemoteAIConfig.h"
#include "game/config/ShorterGameConfig.h"
#include "game/scenes/BootScene.h"
#include "game/services/DesktopNimbraSdk.h"
#include "game/services/NimbraMediator.h"
#include "tests/game/config/BootFixture.h"

using namespace game;

namespace {

class BootSceneTest : public BootFixture {
protected:
    void SetUp() override
    {
        BootFixture::SetUp();
        RegisterBootScene();
        engine::SceneManager::Current().Register(1, "Game", [this](engine::Scene&) { ++gameSceneBuilds_; });
    }
    void TearDown() override { BootFixture::TearDown(); }
    bool InGameScene() const
    {
        auto* active = engine::SceneManager::Current().ActiveScene();
        // No active scene counts as not in the game, so this can be polled at any point of the
        // boot.
        return active && active->buildIndex() == 1;
    }

    int gameSceneBuilds_ = 0;
};

TEST_F(BootSceneTest, WaitsForTheSdkThenLoadsTheGameSceneOnce)
{
    engine::SceneManager::Current().LoadSceneImmediately(kBootSceneIndex);
    // No frame has run yet, so the 0 is written during the load itself. The fallback of -1 tells a
    // stored 0 from a missing key.
    EXPECT_EQ(BinaryPrefs::GetInt(GameConstants::ConfigsLoaded, -1), 0);
    ASSERT_TRUE(BinaryPrefs::HasKey(GameConstants::ConfigsLoaded, true)) << "the 0 must reach the disk";

    ASSERT_TRUE(engine_->RunUntil([&] { return InGameScene(); }, 10));
    // Extra frames after the switch give a second load the chance to show up in the count.
    engine_->RunFrames(5);
    EXPECT_EQ(gameSceneBuilds_, 1);
    EXPECT_EQ(BinaryPrefs::GetInt(GameConstants::ConfigsLoaded, -1), 1);
    // The loader and the mediator outlive the boot scene.
    ASSERT_NE(ABTestLoader::Instance(), nullptr);
    EXPECT_EQ(&ABTestLoader::Instance()->gameObject().scene(), &engine::SceneManager::Current().PersistentScene());
    EXPECT_NE(NimbraMediator::Instance(), nullptr);
}

TEST_F(BootSceneTest, DesktopSdkTakesAFifthOfASecond)
{
    Nimbra::Install(std::make_unique<DesktopNimbraSdk>());
    engine::SceneManager::Current().LoadSceneImmediately(kBootSceneIndex);
    engine_->RunFrames(10); // 1/6 s
    EXPECT_FALSE(InGameScene());
    // At 60 frames a second a fifth of a second is 12 frames, so the ten above stop just short and
    // these go past it.
    EXPECT_TRUE(engine_->RunUntil([&] { return InGameScene(); }, 10));
}

TEST_F(BootSceneTest, NoAnswerFromTheSdkMeansNoGameScene)
{
    // An SDK that never finishes: the boot scene has no timeout.
    Nimbra::Install(std::make_unique<LocalNimbraSdk>(LocalNimbraSdkSettings{1e9f}));
    engine::SceneManager::Current().LoadSceneImmediately(kBootSceneIndex);
    // Two seconds of game time, ten times what the desktop SDK takes.
    engine_->RunFrames(120);
    EXPECT_FALSE(InGameScene());
    EXPECT_EQ(BinaryPrefs::GetInt(GameConstants::ConfigsLoaded, -1), 0);
}

TEST_F(BootSceneTest, RemoteRecordsAreInPlaceWhenTheGameSceneIsBuilt)
{
    sdk_->SetRemoteConfig({{"CoinsConfig", {{"isEnabled", true}}}});
    bool coinsSeenByGameScene = false;
    engine::SceneManager::Current().Register(1, "Game", [&](engine::Scene&) {
        // The null check makes a missing loader fail the expectation below instead of crashing the
        // builder.
        coinsSeenByGameScene = ABTestLoader::Instance() && ABTestLoader::Instance()->IsCoinsEnabled();
    });
    engine::SceneManager::Current().LoadSceneImmediately(kBootSceneIndex);
    ASSERT_TRUE(engine_->RunUntil([&] { return InGameScene(); }, 10));
    EXPECT_TRUE(coinsSeenByGameScene);
}

TEST_F(BootSceneTest, TheRunsOverridesAndTheMapTryoutAreInPlaceWhenTheGameSceneIsBuilt)
{
    // The match time and boost amount differ on purpose from the overrides below (7 against 30, 99
    // against 12), so the values seen show which source won.
    sdk_->SetRemoteConfig({{"MapConfig", {{"MapSelection", 2}}},
                           {"ShorterGameConfig", {{"NewGameTime", 7}}},
                           {"HalfTimeConfig", {{"MinionBoostAmount", 99}}},
                           {"RemoteAIConfig", {{"RemoteConfigActive", true}, {"MinimumPoint", -10}}}});
    ShorterGameConfig seen;
    RemoteAIConfig aiSeen;
    HalfTimeConfig halfTimeSeen;
    int mapSeen = -1;
    engine::SceneManager::Current().Register(1, "Game", [&](engine::Scene&) {
        seen = Config<ShorterGameConfig>();
        halfTimeSeen = Config<HalfTimeConfig>();
        mapSeen = Config<MapConfig>().MapSelection;
        aiSeen = Config<RemoteAIConfig>();
    });
    ConfigOverrides overrides;
    overrides.matchSeconds = 30;
    overrides.halfTime = HalfTimeConfig{true, true, 12, false};
    // Registers the boot scene again, in place of the fixture's registration without overrides.
    RegisterBootScene(overrides);
    engine::SceneManager::Current().LoadSceneImmediately(kBootSceneIndex);
    ASSERT_TRUE(engine_->RunUntil([&] { return InGameScene(); }, 10));
    // 30 real seconds shown as 40, the default clock's 120 for 90; the payload does not reach a built-in record
    // other than the map choice and the opponents' tuning.
    EXPECT_EQ(seen, (ShorterGameConfig{true, 30, 40, false}));
    EXPECT_EQ(mapSeen, 2);
    EXPECT_TRUE(aiSeen.RemoteConfigActive);
    EXPECT_EQ(aiSeen.MinimumPoint, -10.0f);
    EXPECT_EQ(aiSeen.MaximumPoint, RemoteAIConfig{}.MaximumPoint) << "a field the payload leaves keeps its default";
    EXPECT_EQ(halfTimeSeen, (HalfTimeConfig{true, true, 12, false})) << "the run's half-time record, whole";
}

} // namespace
