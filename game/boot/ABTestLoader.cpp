/*
 * Fills the loader's config records at boot and then starts the game scene. Awake publishes the
 * records, clears the ConfigsLoaded flag and subscribes to the SDK's init event. When that event
 * fires, OnSdkInitialized fetches the remote records, applies the special rules, merges the map
 * and AI sections, applies the local overrides, sets the flag and loads the scene. Passes over the
 * records go through ForEachRecord, whose table is checked at compile time. The free functions
 * near the end answer false while there is no loader instance.
 */
#include "game/boot/ABTestLoader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/boot/PersistenceController.h"
#include "game/config/SceneIndices.h"
#include "game/services/Nimbra.h"

namespace game {
namespace {

int MatchesPlayed() { return PersistenceController::Instance().TotalGamesPlayed(); }

constexpr int CountRemoteRecords()
{
    int n = 0;
    ABTestLoader::ForEachRecord([&](const auto& row) { n += row.kind == RecordKind::Remote; });
    return n;
}

constexpr int kRemoteRecords = CountRemoteRecords();

// Each remote row holds its own place in the fetch, from 0 to the number of remote rows - 1.
constexpr bool FetchOrderIsComplete()
{
    // With n remote rows and exactly one holder for each place from 0 to n - 1, no row is left
    // over to sit out of range. Places 0, 1, 1 fail twice: place 1 has two holders and place 2 has
    // none.
    bool complete = true;
    for (int place = 0; place < kRemoteRecords; ++place) {
        int holders = 0;
        ABTestLoader::ForEachRecord(
            [&](const auto& row) { holders += row.kind == RecordKind::Remote && row.fetchOrder == place; });
        complete = complete && holders == 1;
    }
    // Rows of another kind must carry a negative fetchOrder, so a place given to one by mistake
    // also stops the build.
    ABTestLoader::ForEachRecord(
        [&](const auto& row) { complete = complete && (row.kind == RecordKind::Remote) == (row.fetchOrder >= 0); });
    return complete;
}

static_assert(FetchOrderIsComplete(), "every remote record needs its own place in the fetch at boot");

template <typename Row, typename... Rows>
constexpr int Occurrences()
{
    // The row is counted against the whole pack, itself included, so a unique type gives 1, not 0.
    return (0 + ... + std::is_same_v<typename Row::RecordType, typename Rows::RecordType>);
}

template <typename... Rows>
constexpr bool EachRecordTypeOnce(std::tuple<Rows...>)
{
    return ((Occurrences<Rows, Rows...>() == 1) && ...);
}

static_assert(EachRecordTypeOnce(ABTestLoader::Records()), "Config<R>() finds a record by its type");

} // namespace

void ABTestLoader::Awake()
{
    // A loader refused here publishes nothing and subscribes to nothing.
    if (!RegisterInstance())
        return;
    PublishRecords();
    gameObject().DontDestroyOnLoad();
    // 0 now and 1 once the game scene is on its way: a boot that never reached the game leaves the 0 behind.
    BinaryPrefs::SetInt(GameConstants::ConfigsLoaded, 0);
    BinaryPrefs::ForceSave();
    // The callback holds a Ref instead of a bare this, so an event arriving after the loader is
    // destroyed does nothing.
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
    WithdrawRecords();
    Singleton::OnDestroy();
}

void ABTestLoader::PublishRecords()
{
    ForEachRecord([&](const auto& row) {
        using Record = typename std::remove_cvref_t<decltype(row)>::RecordType;
        // There is one slot per record type, so two rows of the same type would overwrite each
        // other here.
        detail::loaderRecordSlot<Record> = {LifetimeToken(), &(this->*row.member)};
    });
}

void ABTestLoader::WithdrawRecords()
{
    ForEachRecord([&](const auto& row) {
        using Record = typename std::remove_cvref_t<decltype(row)>::RecordType;
        // A slot is cleared only while it still points into this object, so destroying one loader
        // leaves another's published records in place.
        if (detail::loaderRecordSlot<Record>.record == &(this->*row.member))
            detail::loaderRecordSlot<Record> = {};
    });
}

void ABTestLoader::OnSdkInitialized()
{
    // Zero means no subscription, so OnDestroy won't unsubscribe from an event already delivered.
    _initSubscription = 0;
    // The fetch assigns whole records, so it must come before the steps that adjust them.
    LoadAllRemoteConfig();
    ApplyMapTryout();
    ApplyAITuning();
    ApplyConfigOverrides();
    BinaryPrefs::SetInt(GameConstants::ConfigsLoaded, 1);
    BinaryPrefs::ForceSave();
    engine::SceneManager::Current().LoadScene(kGameSceneIndex);
}

void ABTestLoader::LoadAllRemoteConfig()
{
    // Fetches follow fetchOrder, not table order: a row with place 0 is fetched first even if
    // listed last.
    for (int place = 0; place < kRemoteRecords; ++place)
        ForEachRecord([&](const auto& row) {
            using Record = typename std::remove_cvref_t<decltype(row)>::RecordType;
            if (row.kind == RecordKind::Remote && row.fetchOrder == place)
                this->*row.member = Nimbra::GetItemOrDefault<Record>();
        });
    ApplyConfigSpecialRules();
}

void ABTestLoader::ApplyConfigSpecialRules()
{
    if (IncremetalConfig.UseIncremental)
        StarConfig.UseStarsForRank = false;
    // Katamari counts only together with UseIncremental; a fetched Activated of true is never
    // switched off.
    ThreeSkullConfig.Activated =
        ThreeSkullConfig.Activated || (IncremetalConfig.UseIncremental && IncremetalConfig.Katamari);
}

void ABTestLoader::ApplyMapTryout()
{
    if (const nlohmann::json* section = Nimbra::Sdk().RemoteConfigSection(MapConfig::kTypeName))
        ApplyConfigJson(*section, MapSettings, "remote configuration");
}

void ABTestLoader::ApplyAITuning()
{
    if (const nlohmann::json* section = Nimbra::Sdk().RemoteConfigSection(RemoteAIConfig::kTypeName))
        ApplyConfigJson(*section, AIConfig, "remote configuration");
}

void ABTestLoader::ApplyConfigOverrides()
{
    // Zero or less means no override.
    if (overrides.matchSeconds > 0) {
        const GameConstants& constants = Constants();
        ShorterGameConfig.IsGametimeDifferent = true;
        ShorterGameConfig.NewGameTime = overrides.matchSeconds;
        // Keeps the ratio of displayed to real time: if 120 real seconds show as 180, an override
        // of 60 shows 90. The 64-bit product can't overflow, the divisor is at least 1, and the
        // result is capped before narrowing.
        const int64_t shown = int64_t{overrides.matchSeconds} * constants.GameTimerDisplayDuration /
                              std::max(1, constants.GameTimerDuration);
        ShorterGameConfig.NewTimeDisplay = static_cast<int>(std::min<int64_t>(shown, INT32_MAX));
    }
    if (overrides.halfTime)
        HalfTimeConfig = *overrides.halfTime;
}

bool ABTestLoader::IsWorldShopEnabled() const
{
    return WorldShopConfig.isEnabled && MatchesPlayed() >= WorldShopConfig.firstTimeAppearance;
}

bool ABTestLoader::IsCoinsEnabled() const
{
    // The world shop brings coins with it, even when the coins' own record is disabled or its
    // match count isn't reached.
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

bool IsWorldShopEnabled()
{
    const ABTestLoader* loader = ABTestLoader::Instance();
    return loader && loader->IsWorldShopEnabled();
}

bool IsCoinsEnabled()
{
    const ABTestLoader* loader = ABTestLoader::Instance();
    return loader && loader->IsCoinsEnabled();
}

bool IsLeaderboardEnabled()
{
    const ABTestLoader* loader = ABTestLoader::Instance();
    return loader && loader->IsLeaderboardEnabled();
}

bool IsKatamariImprovementsEnabled()
{
    const ABTestLoader* loader = ABTestLoader::Instance();
    return loader && loader->IsKatamariImprovementsEnabled();
}

nlohmann::ordered_json ABTestLoader::ToJson() const
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // ordered_json keeps insertion order, so the output lists records in table order.
    ForEachRecord([&](const auto& row) { out[std::string(row.name)] = ConfigToJson(this->*row.member); });
    return out;
}

} // namespace game
