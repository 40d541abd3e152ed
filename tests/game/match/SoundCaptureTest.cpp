#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/IAudio.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "game/boot/ABTestLoader.h"
#include "game/host/GameHost.h"
#include "game/match/GameManager.h"
#include "game/match/SpawnManager.h"
#include "game/services/HeadlessNimbraSdk.h"
#include "tests/game/support/FreshDataDir.h"

namespace game {
namespace {

// A match with sound switched on, mixed by SDL_mixer into SDL's disk driver: what a player would hear, as a
// file of 16-bit stereo samples.
TEST(SoundCaptureTest, AMatchIsHeardNeverClipsAndPlaysOnlyKnownEvents)
{
    const std::filesystem::path dir = test::FreshDataDirPath("sound");
    const std::filesystem::path capture = dir / "mix.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
    engine::LogCapture log;
    {
        GameHostSettings settings;
        settings.platform.preset = engine::HostPreset::Headless;
        settings.platform.headlessAudio = true;
        settings.platform.seed = 11;
        settings.platform.workerThreads = 2;
        settings.platform.dataDir = dir;
        settings.scene.autopilot = true; // a player that moves: joining, losing and kill sounds
        std::unique_ptr<GameHost> host = GameHost::Create(settings);
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(host->Platform().Audio().IsRunning()) << "the disk driver should always open";
        host->HeadlessSdk()->SetRemoteConfig({{"SoundConfig", {{"isEnabled", true}}}});
        engine::Engine& engine = host->GetEngine();
        engine.scenes().sceneLoaded.Add([](engine::Scene&) {
            if (SpawnManager* spawner = SpawnManager::Instance())
                spawner->SetPopulationScale(0.2f);
        });
        host->Boot();
        // An eight-second match, so that its countdown ticks and its end are heard too.
        ABTestLoader& loader = *ABTestLoader::Instance();
        loader.ShorterGameConfig.IsGametimeDifferent = true;
        loader.ShorterGameConfig.NewGameTime = 8;
        loader.ShorterGameConfig.NewTimeDisplay = 8;
        ASSERT_TRUE(
            engine.RunUntil([] { return GameManager::Instance() && GameManager::Instance()->MapLoaded(); }, 900));
        if (GameManager::Instance()->IsOnHome())
            GameManager::Instance()->GameStart();
        // Paced near real time, since the driver mixes at the device's rate: sounds started faster than that
        // would mostly meet their voice limits.
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 30 * 12; ++frame) {
            engine.RunFrames(1);
            std::this_thread::sleep_until(start + std::chrono::milliseconds(frame * 1000 / 30));
        }
        EXPECT_TRUE(GameManager::Instance()->GameRunning() || GameManager::Instance()->IsGameOver());
    }
    unsetenv("SDL_DISKAUDIOFILE");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    EXPECT_FALSE(log.Contains("Unknown sound event"));
    EXPECT_FALSE(log.Contains("Sound bank"));

    std::ifstream in(capture, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    ASSERT_GT(samples.size(), 44100u * 2 * 5) << "at least five seconds of stereo output";
    int peak = 0;
    size_t loud = 0;
    for (int16_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        loud += std::abs(static_cast<int>(s)) > 300 ? 1 : 0;
    }
    EXPECT_LT(peak, 32767) << "the mix reached full scale";
    EXPECT_GT(peak, 2000) << "the match was (nearly) silent";
    EXPECT_GT(loud, samples.size() / 100) << "sound in under 1% of the samples";
    std::cout << "capture: " << samples.size() / 2 << " frames, peak " << peak << ", audible " << loud << "\n";
}

} // namespace
} // namespace game
