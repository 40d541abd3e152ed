#pragma once
// Boot-time configuration: holds every configuration record, built-in and remote, for the whole process.
// Created in the boot scene; on the SDK's init-finished event it fetches the remote records, applies the
// special rules and loads the game scene. Every other system reads its configuration here.

#include <nlohmann/json.hpp>

#include "engine/scene/Component.h"
#include "game/boot/configs/AdTriggersConfig.h"
#include "game/boot/configs/AdaptiveDifficultyConfig.h"
#include "game/boot/configs/BiggerFollowerConfig.h"
#include "game/boot/configs/BountyConfig.h"
#include "game/boot/configs/BubbleRewardConfig.h"
#include "game/boot/configs/ChestroomConfig.h"
#include "game/boot/configs/CoinsConfig.h"
#include "game/boot/configs/EnableKatamariFromStartConfig.h"
#include "game/boot/configs/ExtraTimeConfig.h"
#include "game/boot/configs/ExtraTimeTriggerConfig.h"
#include "game/boot/configs/GeneralConfig.h"
#include "game/boot/configs/GeneralOptimisationConfig.h"
#include "game/boot/configs/GetBiggerConfig.h"
#include "game/boot/configs/GiantFollowerConfig.h"
#include "game/boot/configs/HalfTimeConfig.h"
#include "game/boot/configs/IncrementalSettings.h"
#include "game/boot/configs/IncrementalTopUpRvConfig.h"
#include "game/boot/configs/ItemsConfig.h"
#include "game/boot/configs/LeaderboardConfig.h"
#include "game/boot/configs/MapConfig.h"
#include "game/boot/configs/MultipleExtraTimeConfig.h"
#include "game/boot/configs/MultipleStartBiggerConfig.h"
#include "game/boot/configs/NativeHalftimeConfig.h"
#include "game/boot/configs/NativeSquareConfig.h"
#include "game/boot/configs/NewMapsConfig.h"
#include "game/boot/configs/PitstopConfig.h"
#include "game/boot/configs/PowerUpConfig.h"
#include "game/boot/configs/RemoteAIConfig.h"
#include "game/boot/configs/RestartButtonConfig.h"
#include "game/boot/configs/ShorterGameConfig.h"
#include "game/boot/configs/SoundConfig.h"
#include "game/boot/configs/SpecialMapPromptConfig.h"
#include "game/boot/configs/StarsConfig.h"
#include "game/boot/configs/StartBiggerGameOver.h"
#include "game/boot/configs/ThreeSkullConfig.h"
#include "game/boot/configs/WorldShopConfig.h"

namespace game {

class ABTestLoader final : public engine::Singleton<ABTestLoader> {
public:
    static constexpr int kGameSceneIndex = 1;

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
