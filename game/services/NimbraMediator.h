#pragma once
// The SDK's presence in the scene: pumps Nimbra once per frame (initialisation, ad countdowns, callbacks)
// and forwards the ad queries for code that prefers an instance. Survives scene loads.

#include "engine/scene/Component.h"

#include <functional>
#include <string>

namespace game {

class NimbraMediator final : public engine::Singleton<NimbraMediator> {
public:
    // Refreshed every frame from the SDK; true until the first refresh, as the game expects.
    bool isRewardedVideoAvailable = true;
    bool isInterstitialAvailable = true;

    bool IsRewardedVideoAvailable() const;
    bool IsInterstitialAvailable() const;
    void ShowRewardedVideo(std::function<void(bool watched)> onClosed, const std::string& rewardedType);
    void ShowInterstitial(std::function<void()> onClosed, bool ignoreConditions, const std::string& interstitialType);

protected:
    void Awake() override;
    void Update() override;
};

} // namespace game
