#include "game/host/GameHost.h"

#include "engine/core/Preferences.h"
#include "engine/scene/Engine.h"
#include "game/boot/BinaryPrefs.h"
#include "game/scenes/BootScene.h"
#include "game/services/DesktopNimbraSdk.h"
#include "game/services/HeadlessNimbraSdk.h"
#include "game/services/Nimbra.h"
#include "game/ui/HouseAdOverlay.h"

namespace game {

std::unique_ptr<GameHost> GameHost::Create(const GameHostSettings& settings)
{
    std::unique_ptr<GameHost> host(new GameHost());
    host->_platform = engine::Host::Create(settings.platform);
    if (!host->_platform)
        return nullptr;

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

    RegisterBootScene();
    RegisterGameScene(settings.scene);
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
    BinaryPrefs::ResetCache();
    _platform.reset();
}

void GameHost::Boot() { GetEngine().scenes().LoadSceneImmediately(kBootSceneIndex); }

bool GameHost::SaveProgress()
{
    BinaryPrefs::ForceSave();
    return engine::Preferences::Save();
}

} // namespace game
