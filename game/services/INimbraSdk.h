#pragma once
// The publisher SDK behind the Nimbra facade. One implementation is installed when the application starts:
// LocalNimbraSdk with a 0.2 s start-up for the desktop build, HeadlessNimbraSdk for headless runs and tests.
// Every call is made on the main thread, and every callback runs on it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/services/NimbraTypes.h"

namespace game {

class IAdPresenter;

class INimbraSdk {
public:
    using SubscriptionId = uint64_t;
    using InitCallback = std::function<void(const NimbraInitCallbackResult&)>;

    virtual ~INimbraSdk() = default;

    /// Pumps the SDK once per frame with the frame's real seconds: finishes initialisation, runs ad
    /// countdowns, delivers callbacks. NimbraMediator calls it.
    virtual void Tick(float realDelta) = 0;
    virtual bool IsInitialized() const = 0;

    /// The callback runs once, on a Tick, after initialisation; a subscriber that comes later runs on the next Tick.
    virtual SubscriptionId SubscribeOnInitFinishedEvent(InitCallback callback) = 0;
    virtual void UnSubscribeOnInitFinishedEvent(SubscriptionId id) = 0;

    /// The remote-configuration object for a record type name, or null when there is none (or the SDK has
    /// not initialised yet). Nimbra::GetItemOrDefault maps it onto the record.
    virtual const nlohmann::json* RemoteConfigSection(std::string_view typeName) const = 0;

    virtual void OnGameStarted(const std::string& levelNumber, const NimbraProperties& properties,
                               const NimbraProperties& contextProperties) = 0;
    virtual void OnGameInteractable() = 0;
    virtual void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber,
                                const NimbraProperties& properties, const NimbraProperties& contextProperties) = 0;
    virtual void TrackCustomEvent(const std::string& eventName, const NimbraProperties& properties,
                                  const std::optional<std::string>& eventType,
                                  const std::optional<std::vector<AnalyticsProvider>>& providers,
                                  const NimbraProperties& contextProperties) = 0;
    /// Games finished so far, as the SDK's analytics storage counts them (one per OnGameFinished).
    virtual int GetGameCount() const = 0;
    virtual void SetCrashlyticsKey(const std::string& key, const std::string& value) = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    /// onClosed runs exactly once: when the video closes, or at once (false) when none can be shown.
    virtual void ShowRewardedVideo(std::function<void(bool watched)> onClosed, const std::string& rewardedType) = 0;
    virtual void OnRewardedVideoButtonShown(const std::string& rewardedType) = 0;
    virtual SubscriptionId SubscribeOnRewardedVideoLoaded(std::function<void(bool loaded)> callback) = 0;
    virtual void UnSubscribeOnRewardedVideoLoaded(SubscriptionId id) = 0;

    virtual bool IsInterstitialAvailable() const = 0;
    /// onClosed (may be empty) runs when the interstitial closes, or at once when none is shown.
    /// ignoreConditions skips the SDK's pacing.
    virtual void ShowInterstitial(std::function<void()> onClosed, bool ignoreConditions,
                                  const std::string& interstitialType) = 0;

    virtual void ShowBanner(std::function<void()> onBannerDisplayed) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowCrossPromo(std::function<void(const std::string& asset)> onSuccess,
                                std::function<void(const std::string& reason)> onFailure) = 0;
    virtual void HideCrossPromo() = 0;
    virtual void RequestGdprApplicability(std::function<void(bool applies)> callback) = 0;
    virtual void ShowGDPRBanner() = 0;
    virtual void ShowGDPRSettings(std::function<void()> onSettingsClosed) = 0;

    /// Who draws house ads; the interface layer sets it once it exists. Without one no ad is available.
    virtual void SetAdPresenter(std::shared_ptr<IAdPresenter> presenter) = 0;
};

} // namespace game
