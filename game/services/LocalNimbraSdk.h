#pragma once
// The SDK as it runs on desktop and in headless runs: remote configuration from a cached JSON payload,
// house ads through a pluggable presenter, analytics and crash keys written to files in the data folder.
//
// Data folder files: remote_config.json (the cached payload: one object per record type name; without it the
// game's own assets/remote_config.json is served),
// analytics.jsonl (events, capped), crash_keys.json (the crash reporter's keys), nimbra_storage.json
// (the analytics game count, and the play clock that spaces interstitials across starts).
//
// Interstitials wait for the player: none is loaded before NimbraAdsConfig::interstitialAfterGames finished
// games (counted from the start of the current game, so its own end screens have none either), and the next
// takes interstitialReloadSeconds of play to load after one closes. Placements shown with their conditions
// ignored skip the pacing (the interval and the per-match cap), never the inventory.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/HouseAd.h"
#include "game/services/INimbraSdk.h"
#include "game/services/NimbraAdsConfig.h"

namespace game {

struct LocalNimbraSdkSettings {
    float initDelaySeconds = 0.2f; // real seconds; 0 = on the first Tick
    size_t analyticsMaxBytes = AnalyticsLog::kDefaultMaxBytes;
};

class LocalNimbraSdk : public INimbraSdk {
public:
    static constexpr std::string_view kRemoteConfigFileName = "remote_config.json";
    static constexpr std::string_view kCrashKeysFileName = "crash_keys.json";
    static constexpr std::string_view kStorageFileName = "nimbra_storage.json";
    static constexpr size_t kMaxRemoteConfigBytes = 4u << 20;

    explicit LocalNimbraSdk(LocalNimbraSdkSettings settings = {});
    ~LocalNimbraSdk() override;

    /// Reads the payload from this file at initialisation instead of the cache (the headless runner's
    /// --config). After initialisation it takes effect at once.
    void SetRemoteConfigFile(std::filesystem::path file);
    /// Uses this payload instead of any file (tests, tools). After initialisation it takes effect at once.
    void SetRemoteConfig(nlohmann::json payload);
    /// Stores a payload as the cached remote configuration, for the next start.
    static bool CacheRemoteConfig(const nlohmann::json& payload);
    static std::filesystem::path RemoteConfigCachePath();
    /// The live configuration the game ships (assets/remote_config.json), served when the data folder holds
    /// no cached payload; a cached one, a file given to SetRemoteConfigFile or SetRemoteConfig replaces it.
    static std::filesystem::path ShippedRemoteConfigPath();
    const NimbraAdsConfig& AdsConfig() const { return _ads; }
    /// The ad on screen, or null.
    std::shared_ptr<HouseAd> CurrentAd() const { return _currentAd; }
    const std::map<std::string, std::string>& CrashKeys() const { return _crashKeys; }
    AnalyticsLog& Analytics() { return _analytics; }
    void SetGameCount(int count);
    /// Real seconds of Ticks over every run that saved its storage: the clock interstitials are spaced by.
    double PlaySeconds() const;

    void Tick(float realDelta) override;
    bool IsInitialized() const override { return _initialized; }
    SubscriptionId SubscribeOnInitFinishedEvent(InitCallback callback) override;
    void UnSubscribeOnInitFinishedEvent(SubscriptionId id) override;
    const nlohmann::json* RemoteConfigSection(std::string_view typeName) const override;

    void OnGameStarted(const std::string& levelNumber, const NimbraProperties& properties,
                       const NimbraProperties& contextProperties) override;
    void OnGameInteractable() override;
    void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber,
                        const NimbraProperties& properties, const NimbraProperties& contextProperties) override;
    void TrackCustomEvent(const std::string& eventName, const NimbraProperties& properties,
                          const std::optional<std::string>& eventType,
                          const std::optional<std::vector<AnalyticsProvider>>& providers,
                          const NimbraProperties& contextProperties) override;
    int GetGameCount() const override;
    void SetCrashlyticsKey(const std::string& key, const std::string& value) override;

    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo(std::function<void(bool)> onClosed, const std::string& rewardedType) override;
    void OnRewardedVideoButtonShown(const std::string& rewardedType) override;
    SubscriptionId SubscribeOnRewardedVideoLoaded(std::function<void(bool)> callback) override;
    void UnSubscribeOnRewardedVideoLoaded(SubscriptionId id) override;
    bool IsInterstitialAvailable() const override;
    void ShowInterstitial(std::function<void()> onClosed, bool ignoreConditions,
                          const std::string& interstitialType) override;

    void ShowBanner(std::function<void()> onBannerDisplayed) override;
    void HideBanner() override;
    void ShowCrossPromo(std::function<void(const std::string&)> onSuccess,
                        std::function<void(const std::string&)> onFailure) override;
    void HideCrossPromo() override;
    void RequestGdprApplicability(std::function<void(bool)> callback) override;
    void ShowGDPRBanner() override;
    void ShowGDPRSettings(std::function<void()> onSettingsClosed) override;
    void SetAdPresenter(std::shared_ptr<IAdPresenter> presenter) override { _presenter = std::move(presenter); }

private:
    struct InitSubscriber {
        SubscriptionId id;
        InitCallback callback;
    };
    void FinishInitialization();
    void RunInitSubscribers();
    void LoadPayload();
    void ApplyPayload(nlohmann::json payload, const std::string& source);
    bool CanShow(double lastClosed, const AdAvailability& availability, bool ignorePacing) const;
    bool CanShowInterstitial(bool ignoreConditions) const;
    void LoadStorage() const;
    void OpenAd(std::shared_ptr<HouseAd> ad);
    void OnAdFinished(HouseAdKind kind, const std::string& placement, bool watched);
    void RefreshRewardedLoaded();
    void WriteCrashKeys() const;
    void WriteStorage() const;

    LocalNimbraSdkSettings _settings;
    bool _initialized = false;
    float _initElapsed = 0;
    double _clock = 0; // real seconds of Ticks since construction
    NimbraInitCallbackResult _initResult;
    std::vector<InitSubscriber> _initSubscribers;
    SubscriptionId _nextInitId = 0;

    std::optional<std::filesystem::path> _configFile;
    std::optional<nlohmann::json> _configOverride;
    nlohmann::json _payload = nlohmann::json::object();
    NimbraAdsConfig _ads;

    std::shared_ptr<IAdPresenter> _presenter;
    std::shared_ptr<HouseAd> _currentAd;
    double _lastRewardedClosed = -1;
    int _interstitialsThisGame = 0;         // shown since the last OnGameStarted
    std::optional<int> _gamesBeforeThisOne; // the game count at the last OnGameStarted
    bool _rewardedLoaded = false;
    engine::Event<bool> _rewardedLoadedEvent;

    AnalyticsLog _analytics;
    std::map<std::string, std::string> _crashKeys;
    // Read from storage on first use, with the play clock's saved seconds and the play second the last
    // interstitial closed at (negative: none yet).
    mutable std::optional<int> _gameCount;
    mutable double _savedPlaySeconds = 0;
    mutable double _lastInterstitialClosed = -1;
};

} // namespace game
