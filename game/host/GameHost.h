#pragma once
// The game's process: the engine's platform services (engine::Host) plus the game's own, the publisher SDK and
// the file-per-key store, installed as one set and removed in reverse. The window preset gets the desktop SDK
// with house ads drawn in the window; the headless preset gets the SDK that resolves every ad at once.
//
// Everything that runs the game goes through one of these: the game, the headless runner, the tests and the
// benchmarks. Creating a host starts from a clean slate (data folder, stores' caches, input, SDK), so nothing
// of an earlier run leaks into the next. Main thread; one host at a time.

#include <filesystem>
#include <memory>

#include "engine/host/Host.h"
#include "game/boot/ConfigOverrides.h"
#include "game/scenes/GameScene.h"

namespace engine {
class Engine;
}

namespace game {

class FeatureProcesses;
class HeadlessNimbraSdk;

/// Names the game's layers and meshes with the engine (done by every GameHost; tools that build game objects
/// without a host call it themselves).
void RegisterGameContent();

struct GameHostSettings {
    engine::HostSettings platform;
    /// Headless: whether rewarded videos end watched (the next ones can be changed through HeadlessSdk()).
    bool watchRewardedVideos = true;
    /// A remote configuration payload to serve instead of the data folder's cached one; empty keeps that.
    std::filesystem::path remoteConfigFile;
    /// How every load of the game scene is built.
    GameSceneOptions scene;
    /// What the run lays over the loaded configuration (the runner's match length).
    ConfigOverrides overrides;
};

class GameHost {
public:
    /// Null, with a log line, when the window preset cannot open a window.
    static std::unique_ptr<GameHost> Create(const GameHostSettings& settings);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    engine::Host& Platform() { return *_platform; }
    engine::Engine& GetEngine() { return _platform->GetEngine(); }
    /// The headless preset's SDK, to script ad outcomes and payloads; null in the window preset.
    HeadlessNimbraSdk* HeadlessSdk() { return _headlessSdk; }

    /// Loads the boot scene, which hands over to the game scene once the SDK is ready.
    void Boot();
    /// Writes both stores now. False when either could not be written (the reason is in the log).
    bool SaveProgress();

private:
    GameHost() = default;

    std::unique_ptr<engine::Host> _platform;
    HeadlessNimbraSdk* _headlessSdk = nullptr; // owned by the SDK facade while this host lives
    // The features' process-lifetime parts: every load of the game scene is handed them; they go after the
    // platform, so after the last scene.
    std::unique_ptr<FeatureProcesses> _features;
};

} // namespace game
