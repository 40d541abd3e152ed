/*
 * Drives the SDK from the scene's frame loop and caches ad availability in two public flags.
 * Requests made on the instance go back through Nimbra.
 */
#include "game/services/NimbraMediator.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "game/services/Nimbra.h"

namespace game {

void NimbraMediator::Awake()
{
    // A refused registration stops here, so only the registered instance is kept across scene
    // loads.
    if (!RegisterInstance())
        return;
    gameObject().DontDestroyOnLoad();
}

void NimbraMediator::Update()
{
    // Unscaled time keeps ads counting while the game's time scale is zero. Ticking first lets the
    // flags below reflect this frame's changes.
    Nimbra::Tick(engine::Time::UnscaledDeltaTime());
    isRewardedVideoAvailable = Nimbra::IsRewardedVideoAvailable();
    isInterstitialAvailable = Nimbra::IsInterstitialAvailable();
}

// Asks the SDK directly, whereas the field of similar name holds the answer from the last Update.
bool NimbraMediator::IsRewardedVideoAvailable() const { return Nimbra::IsRewardedVideoAvailable(); }

bool NimbraMediator::IsInterstitialAvailable() const { return Nimbra::IsInterstitialAvailable(); }

void NimbraMediator::ShowRewardedVideo(std::function<void(bool)> onClosed, const std::string& rewardedType)
{
    Nimbra::ShowRewardedVideo(std::move(onClosed), rewardedType);
}

void NimbraMediator::ShowInterstitial(std::function<void()> onClosed, bool ignoreConditions,
                                      const std::string& interstitialType)
{
    Nimbra::ShowInterstitial(std::move(onClosed), ignoreConditions, interstitialType);
}

} // namespace game
