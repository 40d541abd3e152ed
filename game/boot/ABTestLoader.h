#pragma once
// Boot-time configuration: holds every configuration record, built-in and remote, for the whole process.
// Created in the boot scene; on the SDK's init-finished event it fetches the remote records, applies the
// special rules and loads the game scene. Gameplay reads the records through game/boot/Config.h, which this
// loader fills from its table while it is the instance; this header is for the boot scene, tools and tests.

#include <string_view>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/scene/Component.h"
#include "game/boot/ConfigOverrides.h"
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

class ABTestLoader;

/// Remote records are fetched from the SDK once, at boot; built-in records keep the defaults they were created
/// with.
enum class RecordKind { BuiltIn, Remote };

/// One row of the loader's table: the loader's field name (also the key of the dump), the field, its kind and, for
/// a remote record, its place in the fetch at boot.
template <typename Record>
struct LoaderRecord {
    using RecordType = Record;
    std::string_view name;
    Record ABTestLoader::*member;
    RecordKind kind;
    int fetchOrder; // -1 for a built-in record
};

template <typename Record>
constexpr LoaderRecord<Record> BuiltInRecord(std::string_view name, Record ABTestLoader::*member)
{
    return {name, member, RecordKind::BuiltIn, -1};
}

template <typename Record>
constexpr LoaderRecord<Record> RemoteRecord(std::string_view name, Record ABTestLoader::*member, int fetchOrder)
{
    return {name, member, RecordKind::Remote, fetchOrder};
}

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

    /// The run's overrides, set by the boot scene before the SDK initialises.
    ConfigOverrides overrides;
    /// Lays `overrides` over the records: the one place where a run changes configuration.
    void ApplyConfigOverrides();

    /// Every record as {loader field: {field: value}}, in the table's order, for debugging and documentation.
    nlohmann::ordered_json ToJson() const;

    /// Every record once, in the order of the fields above, which is also the dump's. The fetch at boot has an
    /// order of its own, kept in each remote row.
    static constexpr auto Records()
    {
        using L = ABTestLoader;
        // One row per line, as a table reads.
        // clang-format off
        return std::make_tuple(BuiltInRecord("AdsConfig", &L::AdsConfig),
                               BuiltInRecord("ExtraTimeConfig", &L::ExtraTimeConfig),
                               BuiltInRecord("GeneralGameConfig", &L::GeneralGameConfig),
                               BuiltInRecord("PowerUpConfig", &L::PowerUpConfig),
                               BuiltInRecord("ShorterGameConfig", &L::ShorterGameConfig),
                               BuiltInRecord("RestartButtonConfig", &L::RestartButtonConfig),
                               BuiltInRecord("HalfTimeConfig", &L::HalfTimeConfig),
                               BuiltInRecord("GetBiggerConfig", &L::GetBiggerConfig),
                               BuiltInRecord("ItemConfig", &L::ItemConfig),
                               BuiltInRecord("AIConfig", &L::AIConfig),
                               BuiltInRecord("BountyConfig", &L::BountyConfig),
                               BuiltInRecord("StartBigger", &L::StartBigger),
                               BuiltInRecord("StarConfig", &L::StarConfig),
                               BuiltInRecord("ThreeSkullConfig", &L::ThreeSkullConfig),
                               BuiltInRecord("IncremetalConfig", &L::IncremetalConfig),
                               BuiltInRecord("MapSettings", &L::MapSettings),
                               BuiltInRecord("extraTimeTriggerConfig", &L::extraTimeTriggerConfig),
                               RemoteRecord("BubbleRewardConfig", &L::BubbleRewardConfig, 0),
                               RemoteRecord("NewMapsConfig", &L::NewMapsConfig, 1),
                               RemoteRecord("LeaderboardConfig", &L::LeaderboardConfig, 2),
                               RemoteRecord("SoundConfig", &L::SoundConfig, 3),
                               RemoteRecord("GeneralOptimisationConfig", &L::GeneralOptimisationConfig, 4),
                               RemoteRecord("SpecialMapPromptConfig", &L::SpecialMapPromptConfig, 5),
                               RemoteRecord("MultipleStartBiggerConfig", &L::MultipleStartBiggerConfig, 6),
                               RemoteRecord("MultipleExtraTimeConfig", &L::MultipleExtraTimeConfig, 7),
                               RemoteRecord("PitstopConfig", &L::PitstopConfig, 8),
                               RemoteRecord("BiggerFollowerConfig", &L::BiggerFollowerConfig, 9),
                               RemoteRecord("ChestroomConfig", &L::ChestroomConfig, 10),
                               RemoteRecord("EnableKatamariFromStartConfig", &L::EnableKatamariFromStartConfig, 11),
                               RemoteRecord("IncrementalTopUpRvConfig", &L::IncrementalTopUpRvConfig, 12),
                               RemoteRecord("CoinsConfig", &L::CoinsConfig, 14),
                               RemoteRecord("WorldShopConfig", &L::WorldShopConfig, 13),
                               RemoteRecord("GiantFollowerConfig", &L::GiantFollowerConfig, 15),
                               RemoteRecord("AdaptiveDifficultyConfig", &L::AdaptiveDifficultyConfig, 18),
                               RemoteRecord("NativeSquareConfig", &L::NativeSquareConfig, 16),
                               RemoteRecord("NativeHalftimeConfig", &L::NativeHalftimeConfig, 17));
        // clang-format on
    }

    /// Calls fn with every row of Records(), in order.
    template <typename Fn>
    static constexpr void ForEachRecord(Fn&& fn)
    {
        std::apply([&](const auto&... row) { (fn(row), ...); }, Records());
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnSdkInitialized();
    /// MapConfig is built in, but its map choice can be tried out through the payload
    /// ("MapConfig": {"MapSelection": 2}); laid over the record once the payload is in.
    void ApplyMapTryout();
    /// RemoteAIConfig is built in too, but the live payload may lay its tuning over it (the opponents' start
    /// point, range and step) the same way; the point and the streaks it carries stay the store's.
    void ApplyAITuning();
    /// Points Config<R>() at this loader's records, and back at the defaults.
    void PublishRecords();
    void WithdrawRecords();

    uint64_t _initSubscription = 0;
};

} // namespace game
