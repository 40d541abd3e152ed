#pragma once
// The game's one door to the publisher SDK: ads, analytics, remote configuration, crash-report keys and
// privacy prompts. Static, like the SDK it stands for; the implementation behind it is installed once at
// start-up (Install), and a headless one is used when nothing was installed.
//
// Main thread only. The SDK is pumped once per frame by NimbraMediator, which Nimbra creates in the
// persistent scene when a call needs frames and none exists yet.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/config/ConfigReflection.h"
#include "game/services/INimbraSdk.h"
#include "game/services/NimbraTypes.h"

namespace game {

class Nimbra {
public:
    using SubscriptionId = INimbraSdk::SubscriptionId;
    using InitCallback = INimbraSdk::InitCallback;

    /// Replaces the SDK (null: back to none, so the next call installs a headless one).
    static void Install(std::unique_ptr<INimbraSdk> sdk);
    static INimbraSdk& Sdk();
    /// The installed SDK as a given implementation, or null.
    template <typename T>
    static T* SdkAs()
    {
        return dynamic_cast<T*>(&Sdk());
    }
    /// One frame of the SDK; called by NimbraMediator with the frame's real seconds.
    static void Tick(float realDelta);

    static SubscriptionId SubscribeOnInitFinishedEvent(InitCallback callback);
    static void UnSubscribeOnInitFinishedEvent(SubscriptionId id);

    /// The remote record of type T: its constructor defaults with the remote values laid over them. A
    /// missing type or field keeps the defaults; an unknown field is ignored with a warning; a value of the
    /// wrong type keeps that field's default and logs an error. Never fails.
    template <ConfigRecord T>
    static T GetItemOrDefault()
    {
        T record{};
        if (const nlohmann::json* section = Sdk().RemoteConfigSection(T::kTypeName))
            ApplyConfigJson(*section, record);
        return record;
    }

    static void OnGameStarted(const std::string& levelNumber, const NimbraProperties& properties = nullptr,
                              const NimbraProperties& contextProperties = nullptr);
    static void OnGameInteractable();
    static void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber,
                               const NimbraProperties& properties = nullptr,
                               const NimbraProperties& contextProperties = nullptr);
    static void TrackCustomEvent(const std::string& eventName, const NimbraProperties& properties = nullptr,
                                 const std::optional<std::string>& eventType = std::nullopt,
                                 const std::optional<std::vector<AnalyticsProvider>>& providers = std::nullopt,
                                 const NimbraProperties& contextProperties = nullptr);
    static int GetGameCount();
    static void SetCrashlyticsKey(const std::string& key, const std::string& value);

    static bool IsRewardedVideoAvailable();
    static void ShowRewardedVideo(std::function<void(bool watched)> onClosed, const std::string& rewardedType);
    static void OnRewardedVideoButtonShown(const std::string& rewardedType);
    static SubscriptionId SubscribeOnRewardedVideoLoaded(std::function<void(bool loaded)> callback);
    static void UnSubscribeOnRewardedVideoLoaded(SubscriptionId id);

    static bool IsInterstitialAvailable();
    static void ShowInterstitial(std::function<void()> onClosed, bool ignoreConditions,
                                 const std::string& interstitialType);

    static void ShowBanner(std::function<void()> onBannerDisplayed = nullptr);
    static void HideBanner();
    static void ShowCrossPromo(std::function<void(const std::string& asset)> onSuccess,
                               std::function<void(const std::string& reason)> onFailure);
    static void HideCrossPromo();
    static void RequestGdprApplicability(std::function<void(bool applies)> callback);
    static void ShowGDPRBanner();
    static void ShowGDPRSettings(std::function<void()> onSettingsClosed);

private:
    static void EnsurePump();
};

} // namespace game
