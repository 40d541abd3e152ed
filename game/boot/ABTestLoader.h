#pragma once
// Boot-time configuration: holds every configuration record, built-in and remote, for the whole process.
// Created in the boot scene; on the SDK's init-finished event it fetches the remote records, applies the
// special rules and loads the game scene. Every other system reads its configuration here.

#include <nlohmann/json.hpp>

#include "engine/scene/Component.h"
#include "game/config/AdTriggersConfig.h"
#include "game/config/AdaptiveDifficultyConfig.h"
#include "game/config/BiggerFollowerConfig.h"
#include "game/config/BountyConfig.h"
#include "game/config/BubbleRewardConfig.h"
#include "game/config/ChestroomConfig.h"
#include "game/config/CoinsConfig.h"
#include "game/config/EnableKatamariFromStartConfig.h"
#include "game/config/ExtraTimeConfig.h"
#include "game/config/ExtraTimeTriggerConfig.h"
#include "game/config/GeneralConfig.h"
#include "game/config/GeneralOptimisationConfig.h"
#include "game/config/GetBiggerConfig.h"
#include "game/config/GiantFollowerConfig.h"
#include "game/config/HalfTimeConfig.h"
#include "game/config/IncrementalSettings.h"
#include "game/config/IncrementalTopUpRvConfig.h"
#include "game/config/ItemsConfig.h"
#include "game/config/LeaderboardConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/MultipleExtraTimeConfig.h"
#include "game/config/MultipleStartBiggerConfig.h"
#include "game/config/NativeHalftimeConfig.h"
#include "game/config/NativeSquareConfig.h"
#include "game/config/NewMapsConfig.h"
#include "game/config/PitstopConfig.h"
#include "game/config/PowerUpConfig.h"
#include "game/config/RemoteAIConfig.h"
#include "game/config/RestartButtonConfig.h"
#include "game/config/ShorterGameConfig.h"
#include "game/config/SoundConfig.h"
#include "game/config/SpecialMapPromptConfig.h"
#include "game/config/StarsConfig.h"
#include "game/config/StartBiggerGameOver.h"
#include "game/config/ThreeSkullConfig.h"
#include "game/config/WorldShopConfig.h"

namespace game {

class ABTestLoader final : public engine::Singleton<ABTestLoader> {
public:
    // Built-in: created with their defaults and never replaced.
    game::AdTriggersConfig AdsConfig;
    game::ExtraTimeConfig ExtraTimeConfig;
    game::GeneralConfig GeneralGameConfig;
    game::PowerUpConfig PowerUpConfig;
    game::ShorterGameConfig ShorterGameConfig;
    game::RestartButtonConfig RestartButtonConfig;
    game::HalfTimeConfig HalfTimeConfig;
    game::GetBiggerConfig GetBiggerConfig;
    game::ItemsConfig ItemConfig;
    game::RemoteAIConfig AIConfig;
    game::BountyConfig BountyConfig;
    game::StartBiggerGameOver StartBigger;
    game::StarsConfig StarConfig;
    game::ThreeSkullConfig ThreeSkullConfig;
    game::IncrementalSettings IncremetalConfig;
    game::MapConfig MapSettings;
    game::ExtraTimeTriggerConfig extraTimeTriggerConfig;

    // Remote: replaced once, when the SDK has initialised.
    game::BubbleRewardConfig BubbleRewardConfig;
    game::NewMapsConfig NewMapsConfig;
    game::LeaderboardConfig LeaderboardConfig;
    game::SoundConfig SoundConfig;
    game::GeneralOptimisationConfig GeneralOptimisationConfig;
    game::SpecialMapPromptConfig SpecialMapPromptConfig;
    game::MultipleStartBiggerConfig MultipleStartBiggerConfig;
    game::MultipleExtraTimeConfig MultipleExtraTimeConfig;
    game::PitstopConfig PitstopConfig;
    game::BiggerFollowerConfig BiggerFollowerConfig;
    game::ChestroomConfig ChestroomConfig;
    game::EnableKatamariFromStartConfig EnableKatamariFromStartConfig;
    game::IncrementalTopUpRvConfig IncrementalTopUpRvConfig;
    game::CoinsConfig CoinsConfig;
    game::WorldShopConfig WorldShopConfig;
    game::GiantFollowerConfig GiantFollowerConfig;
    game::AdaptiveDifficultyConfig AdaptiveDifficultyConfig;
    game::NativeSquareConfig NativeSquareConfig;
    game::NativeHalftimeConfig NativeHalftimeConfig;

    // Feature switches, computed at each read from the records and the matches played so far.
    bool IsWorldShopEnabled() const;
    bool IsCoinsEnabled() const;
    bool IsLeaderboardEnabled() const;
    bool IsKatamariImprovementsEnabled() const;
    bool ShowAllSkins() const { return false; }

    /// Fetches every remote record from the SDK, in the fixed order, then applies the special rules.
    void LoadAllRemoteConfig();
    /// Stars stop driving the rank under the upgrade economy; the upgrade economy's katamari forces the
    /// kill-streak katamari on.
    void ApplyConfigSpecialRules();

    /// Every record as {loader field: {field: value}}, for debugging and documentation.
    nlohmann::ordered_json ToJson() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnSdkInitialized();

    uint64_t _initSubscription = 0;
};

} // namespace game
