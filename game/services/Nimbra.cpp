/*
 * Forwards static calls to one process-wide SDK object, looked up afresh on each call, so a
 * replacement takes effect at once. An empty slot is filled on first use, which spares the
 * forwarding methods a null check. Subscribing to init or rewarded-load events and showing a
 * rewarded video or interstitial first make sure a mediator exists; its Update then calls back
 * into Tick, which drives the same SDK object.
 */
#include "game/services/Nimbra.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/services/HeadlessNimbraSdk.h"
#include "game/services/NimbraMediator.h"

namespace game {
namespace {

// Returns the owning pointer itself by reference, so that Install can swap the SDK and Sdk can
// fill an empty slot. As a function-local static it is constructed on first use, whichever caller
// comes first.
std::unique_ptr<INimbraSdk>& Installed()
{
    static std::unique_ptr<INimbraSdk> sdk;
    return sdk;
}

} // namespace

// The move assignment destroys the previous SDK, so references from Sdk() and pointers from
// SdkAs() must not be kept across this call. Subscriptions made on the old object are not carried
// over.
void Nimbra::Install(std::unique_ptr<INimbraSdk> sdk) { Installed() = std::move(sdk); }

INimbraSdk& Nimbra::Sdk()
{
    auto& sdk = Installed();
    // Runs once per empty slot: at the first call when nothing was installed, and again after
    // Install(nullptr). A later Install replaces the headless object like any other.
    if (!sdk) {
        engine::Log::Info("[Nimbra] no SDK installed; using the headless one");
        sdk = std::make_unique<HeadlessNimbraSdk>();
    }
    return *sdk;
}

void Nimbra::Tick(float realDelta) { Sdk().Tick(realDelta); }

void Nimbra::EnsurePump()
{
    // Without an engine there is no scene to hold the mediator, so the caller's request goes on to
    // the SDK unpumped. The instance check keeps repeated calls from adding a second mediator,
    // which would tick the SDK twice a frame.
    if (!engine::Engine::Current() || NimbraMediator::Instance())
        return;
    auto& scenes = engine::SceneManager::Current();
    scenes.PersistentScene().CreateGameObject("NimbraMediator").AddComponent<NimbraMediator>();
}

Nimbra::SubscriptionId Nimbra::SubscribeOnInitFinishedEvent(InitCallback callback)
{
    EnsurePump();
    // The id comes from the SDK installed now and is meaningful only to that object.
    return Sdk().SubscribeOnInitFinishedEvent(std::move(callback));
}

void Nimbra::UnSubscribeOnInitFinishedEvent(SubscriptionId id) { Sdk().UnSubscribeOnInitFinishedEvent(id); }

void Nimbra::OnGameStarted(const std::string& levelNumber, const NimbraProperties& properties,
                           const NimbraProperties& contextProperties)
{
    Sdk().OnGameStarted(levelNumber, properties, contextProperties);
}

void Nimbra::OnGameInteractable() { Sdk().OnGameInteractable(); }

void Nimbra::OnGameFinished(bool levelComplete, float score, const std::string& levelNumber,
                            const NimbraProperties& properties, const NimbraProperties& contextProperties)
{
    Sdk().OnGameFinished(levelComplete, score, levelNumber, properties, contextProperties);
}

void Nimbra::TrackCustomEvent(const std::string& eventName, const NimbraProperties& properties,
                              const std::optional<std::string>& eventType,
                              const std::optional<std::vector<AnalyticsProvider>>& providers,
                              const NimbraProperties& contextProperties)
{
    Sdk().TrackCustomEvent(eventName, properties, eventType, providers, contextProperties);
}

int Nimbra::GetGameCount() { return Sdk().GetGameCount(); }

void Nimbra::SetCrashlyticsKey(const std::string& key, const std::string& value)
{
    Sdk().SetCrashlyticsKey(key, value);
}

bool Nimbra::IsRewardedVideoAvailable() { return Sdk().IsRewardedVideoAvailable(); }

void Nimbra::ShowRewardedVideo(std::function<void(bool)> onClosed, const std::string& rewardedType)
{
    // The countdown advances in Tick, so the pump has to be in place before the video starts.
    EnsurePump();
    Sdk().ShowRewardedVideo(std::move(onClosed), rewardedType);
}

void Nimbra::OnRewardedVideoButtonShown(const std::string& rewardedType)
{
    Sdk().OnRewardedVideoButtonShown(rewardedType);
}

Nimbra::SubscriptionId Nimbra::SubscribeOnRewardedVideoLoaded(std::function<void(bool)> callback)
{
    EnsurePump();
    return Sdk().SubscribeOnRewardedVideoLoaded(std::move(callback));
}

void Nimbra::UnSubscribeOnRewardedVideoLoaded(SubscriptionId id) { Sdk().UnSubscribeOnRewardedVideoLoaded(id); }

bool Nimbra::IsInterstitialAvailable() { return Sdk().IsInterstitialAvailable(); }

void Nimbra::ShowInterstitial(std::function<void()> onClosed, bool ignoreConditions,
                              const std::string& interstitialType)
{
    EnsurePump();
    Sdk().ShowInterstitial(std::move(onClosed), ignoreConditions, interstitialType);
}

void Nimbra::ShowBanner(std::function<void()> onBannerDisplayed) { Sdk().ShowBanner(std::move(onBannerDisplayed)); }
void Nimbra::HideBanner() { Sdk().HideBanner(); }

void Nimbra::ShowCrossPromo(std::function<void(const std::string&)> onSuccess,
                            std::function<void(const std::string&)> onFailure)
{
    Sdk().ShowCrossPromo(std::move(onSuccess), std::move(onFailure));
}

void Nimbra::HideCrossPromo() { Sdk().HideCrossPromo(); }
void Nimbra::RequestGdprApplicability(std::function<void(bool)> callback)
{
    Sdk().RequestGdprApplicability(std::move(callback));
}
void Nimbra::ShowGDPRBanner() { Sdk().ShowGDPRBanner(); }
void Nimbra::ShowGDPRSettings(std::function<void()> onSettingsClosed)
{
    Sdk().ShowGDPRSettings(std::move(onSettingsClosed));
}

} // namespace game
