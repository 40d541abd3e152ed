#include "game/host/GameHost.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/WallClock.h"
#include "engine/debug/DebugOverlay.h"
#include "engine/scene/Engine.h"
#include "game/arena/GameMeshes.h"
#include "game/boot/BinaryPrefs.h"
#include "game/config/GameLayers.h"
#include "game/progression/TimeController.h"
#include "game/scenes/BootScene.h"
#include "game/scenes/GameFeatures.h"
#include "game/services/DesktopNimbraSdk.h"
#include "game/services/HeadlessNimbraSdk.h"
#include "game/services/Nimbra.h"
#include "game/ui/HouseAdOverlay.h"

namespace game {

void RegisterGameContent()
{
    RegisterGameLayers();
    RegisterGameMeshes();
    engine::DebugOverlay::SetLayerColor(Layers::kMinion, engine::Color(0.2f, 1.0f, 0.3f));
    engine::DebugOverlay::SetLayerColor(Layers::kMinionTeamNeutral, engine::Color(0.9f, 0.9f, 0.9f));
    engine::DebugOverlay::SetLayerColor(Layers::kObstacle, engine::Color(1.0f, 0.25f, 0.2f));
    engine::DebugOverlay::SetLayerColor(Layers::kTransparentObject, engine::Color(1.0f, 0.6f, 0.1f));
    engine::DebugOverlay::SetLayerColor(Layers::kKatamariBall, engine::Color(1.0f, 0.2f, 1.0f));
    engine::DebugOverlay::SetLayerColor(Layers::kKatamari, engine::Color(1.0f, 0.2f, 1.0f));
}

std::unique_ptr<GameHost> GameHost::Create(const GameHostSettings& settings)
{
    std::unique_ptr<GameHost> host(new GameHost());
    host->_platform = engine::Host::Create(settings.platform);
    if (!host->_platform)
        return nullptr;

    RegisterGameContent();
    // The store's cache belongs to the data folder the platform host just chose.
    BinaryPrefs::ResetCache();

    std::unique_ptr<LocalNimbraSdk> sdk;
    if (settings.platform.preset == engine::HostPreset::Headless) {
        auto headless = std::make_unique<HeadlessNimbraSdk>(settings.watchRewardedVideos);
        host->_headlessSdk = headless.get();
        sdk = std::move(headless);
    } else {
        sdk = std::make_unique<DesktopNimbraSdk>();
        sdk->SetAdPresenter(HouseAdOverlay::Create());
    }
    if (!settings.remoteConfigFile.empty())
        sdk->SetRemoteConfigFile(settings.remoteConfigFile);
    Nimbra::Install(std::move(sdk));

    host->_features = std::make_unique<FeatureProcesses>();
    host->_features->Start();
    RegisterBootScene(settings.overrides);
    RegisterGameScene(settings.scene, host->_features.get());
    // What the frame set in the store (a match's pay-out, an upgrade bought) is on disk when the frame ends, so a
    // kill loses at most the match in play; frames that set nothing write nothing.
    host->GetEngine().AddHook(engine::FramePhase::EndOfFrame, [] { BinaryPrefs::SaveChanges(); });
    // A quit (the window's close button, even mid-match) writes both stores while the scenes still stand, so
    // nothing the player has earned waits on the caller's own save after its loop.
    GameHost* self = host.get();
    // The daily check runs on every connection: the start (Boot), the window regaining focus, a resume.
    host->GetEngine().focusChanged.Add([](bool hasFocus) {
        if (hasFocus)
            PassiveDailyCheck::Check(engine::WallClock::Now());
    });
    host->GetEngine().pauseChanged.Add([](bool paused) {
        if (!paused)
            PassiveDailyCheck::Check(engine::WallClock::Now());
    });
    host->GetEngine().quitting.Add([self] {
        PassiveDailyCheck::OnQuit(engine::WallClock::Now());
        if (!self->SaveProgress())
            engine::Log::Error("[GameHost] Progress could not be saved on quitting; the lines above say why.");
    });
    return host;
}

GameHost::~GameHost()
{
    if (!_platform)
        return;
    // The scenes go while the SDK they call on their way out is still installed.
    _platform->GetEngine().scenes().UnloadAll();
    Nimbra::Install(nullptr);
    _headlessSdk = nullptr;
    TimeController::End();
    BinaryPrefs::ResetCache();
    _platform.reset();
    _features.reset();
}

void GameHost::Boot()
{
    // One start of the game: the day and session counters count it, the daily check runs.
    TimeController::Begin();
    PassiveDailyCheck::Check(engine::WallClock::Now());
    GetEngine().scenes().LoadSceneImmediately(kBootSceneIndex);
}

bool GameHost::SaveProgress()
{
    // ForceSave keeps its cache when a file could not be written, so a cache still loaded is a lost write.
    BinaryPrefs::ForceSave();
    const bool store = !BinaryPrefs::IsLoaded();
    const bool preferences = engine::Preferences::Save();
    return store && preferences;
}

} // namespace game
