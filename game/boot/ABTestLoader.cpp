#include "game/boot/ABTestLoader.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/boot/BinaryPrefs.h"
#include "game/config/SceneIndices.h"
#include "game/boot/GameConstants.h"
#include "game/boot/PersistenceController.h"
#include "game/services/Nimbra.h"

namespace game {
namespace {

int MatchesPlayed()
{
    return PersistenceController::Instance().TotalGamesPlayed();
}

} // namespace

void ABTestLoader::Awake()
{
    if (!RegisterInstance())
        return;
    gameObject().DontDestroyOnLoad();
    // 0 now and 1 once the game scene is on its way: a boot that never reached the game leaves the 0 behind.
    BinaryPrefs::SetInt(GameConstants::ConfigsLoaded, 0);
    BinaryPrefs::ForceSave();
    engine::Ref<ABTestLoader> self(this);
    _initSubscription = Nimbra::SubscribeOnInitFinishedEvent([self](const NimbraInitCallbackResult&) {
        if (ABTestLoader* loader = self.Get())
            loader->OnSdkInitialized();
    });
}

void ABTestLoader::OnDestroy()
{
    if (_initSubscription != 0)
        Nimbra::UnSubscribeOnInitFinishedEvent(_initSubscription);
    _initSubscription = 0;
    Singleton::OnDestroy();
}

void ABTestLoader::OnSdkInitialized()
{
    _initSubscription = 0;
    LoadAllRemoteConfig();
    BinaryPrefs::SetInt(GameConstants::ConfigsLoaded, 1);
    BinaryPrefs::ForceSave();
    engine::SceneManager::Current().LoadScene(kGameSceneIndex);
}

void ABTestLoader::LoadAllRemoteConfig()
{
    BubbleRewardConfig = Nimbra::GetItemOrDefault<game::BubbleRewardConfig>();
    NewMapsConfig = Nimbra::GetItemOrDefault<game::NewMapsConfig>();
    LeaderboardConfig = Nimbra::GetItemOrDefault<game::LeaderboardConfig>();
    SoundConfig = Nimbra::GetItemOrDefault<game::SoundConfig>();
    GeneralOptimisationConfig = Nimbra::GetItemOrDefault<game::GeneralOptimisationConfig>();
    SpecialMapPromptConfig = Nimbra::GetItemOrDefault<game::SpecialMapPromptConfig>();
    MultipleStartBiggerConfig = Nimbra::GetItemOrDefault<game::MultipleStartBiggerConfig>();
    MultipleExtraTimeConfig = Nimbra::GetItemOrDefault<game::MultipleExtraTimeConfig>();
    PitstopConfig = Nimbra::GetItemOrDefault<game::PitstopConfig>();
    BiggerFollowerConfig = Nimbra::GetItemOrDefault<game::BiggerFollowerConfig>();
    ChestroomConfig = Nimbra::GetItemOrDefault<game::ChestroomConfig>();
    EnableKatamariFromStartConfig = Nimbra::GetItemOrDefault<game::EnableKatamariFromStartConfig>();
    IncrementalTopUpRvConfig = Nimbra::GetItemOrDefault<game::IncrementalTopUpRvConfig>();
    WorldShopConfig = Nimbra::GetItemOrDefault<game::WorldShopConfig>();
    CoinsConfig = Nimbra::GetItemOrDefault<game::CoinsConfig>();
    GiantFollowerConfig = Nimbra::GetItemOrDefault<game::GiantFollowerConfig>();
    NativeSquareConfig = Nimbra::GetItemOrDefault<game::NativeSquareConfig>();
    NativeHalftimeConfig = Nimbra::GetItemOrDefault<game::NativeHalftimeConfig>();
    AdaptiveDifficultyConfig = Nimbra::GetItemOrDefault<game::AdaptiveDifficultyConfig>();
    ApplyConfigSpecialRules();
}

void ABTestLoader::ApplyConfigSpecialRules()
{
    if (IncremetalConfig.UseIncremental)
        StarConfig.UseStarsForRank = false;
    ThreeSkullConfig.Activated =
        ThreeSkullConfig.Activated || (IncremetalConfig.UseIncremental && IncremetalConfig.Katamari);
}

bool ABTestLoader::IsWorldShopEnabled() const
{
    return WorldShopConfig.isEnabled && MatchesPlayed() >= WorldShopConfig.firstTimeAppearance;
}

bool ABTestLoader::IsCoinsEnabled() const
{
    return (CoinsConfig.isEnabled && MatchesPlayed() >= CoinsConfig.firstTimeAppearance) || IsWorldShopEnabled();
}

bool ABTestLoader::IsLeaderboardEnabled() const
{
    return LeaderboardConfig.isEnabled && MatchesPlayed() >= LeaderboardConfig.firstTimeAppearance;
}

bool ABTestLoader::IsKatamariImprovementsEnabled() const
{
    return EnableKatamariFromStartConfig.isEnabled &&
           MatchesPlayed() >= EnableKatamariFromStartConfig.firstTimeAppearance;
}

nlohmann::ordered_json ABTestLoader::ToJson() const
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["AdsConfig"] = ConfigToJson(AdsConfig);
    out["ExtraTimeConfig"] = ConfigToJson(ExtraTimeConfig);
    out["GeneralGameConfig"] = ConfigToJson(GeneralGameConfig);
    out["PowerUpConfig"] = ConfigToJson(PowerUpConfig);
    out["ShorterGameConfig"] = ConfigToJson(ShorterGameConfig);
    out["RestartButtonConfig"] = ConfigToJson(RestartButtonConfig);
    out["HalfTimeConfig"] = ConfigToJson(HalfTimeConfig);
    out["GetBiggerConfig"] = ConfigToJson(GetBiggerConfig);
    out["ItemConfig"] = ConfigToJson(ItemConfig);
    out["AIConfig"] = ConfigToJson(AIConfig);
    out["BountyConfig"] = ConfigToJson(BountyConfig);
    out["StartBigger"] = ConfigToJson(StartBigger);
    out["StarConfig"] = ConfigToJson(StarConfig);
    out["ThreeSkullConfig"] = ConfigToJson(ThreeSkullConfig);
    out["IncremetalConfig"] = ConfigToJson(IncremetalConfig);
    out["MapSettings"] = ConfigToJson(MapSettings);
    out["extraTimeTriggerConfig"] = ConfigToJson(extraTimeTriggerConfig);
    out["BubbleRewardConfig"] = ConfigToJson(BubbleRewardConfig);
    out["NewMapsConfig"] = ConfigToJson(NewMapsConfig);
    out["LeaderboardConfig"] = ConfigToJson(LeaderboardConfig);
    out["SoundConfig"] = ConfigToJson(SoundConfig);
    out["GeneralOptimisationConfig"] = ConfigToJson(GeneralOptimisationConfig);
    out["SpecialMapPromptConfig"] = ConfigToJson(SpecialMapPromptConfig);
    out["MultipleStartBiggerConfig"] = ConfigToJson(MultipleStartBiggerConfig);
    out["MultipleExtraTimeConfig"] = ConfigToJson(MultipleExtraTimeConfig);
    out["PitstopConfig"] = ConfigToJson(PitstopConfig);
    out["BiggerFollowerConfig"] = ConfigToJson(BiggerFollowerConfig);
    out["ChestroomConfig"] = ConfigToJson(ChestroomConfig);
    out["EnableKatamariFromStartConfig"] = ConfigToJson(EnableKatamariFromStartConfig);
    out["IncrementalTopUpRvConfig"] = ConfigToJson(IncrementalTopUpRvConfig);
    out["CoinsConfig"] = ConfigToJson(CoinsConfig);
    out["WorldShopConfig"] = ConfigToJson(WorldShopConfig);
    out["GiantFollowerConfig"] = ConfigToJson(GiantFollowerConfig);
    out["AdaptiveDifficultyConfig"] = ConfigToJson(AdaptiveDifficultyConfig);
    out["NativeSquareConfig"] = ConfigToJson(NativeSquareConfig);
    out["NativeHalftimeConfig"] = ConfigToJson(NativeHalftimeConfig);
    return out;
}

} // namespace game
