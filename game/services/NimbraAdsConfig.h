#pragma once
// The local SDK's own ad settings, read from the "NimbraAds" object of the remote-configuration payload.

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"
#include "game/services/AdAvailability.h"

namespace game {

struct NimbraAdsConfig {
    static constexpr std::string_view kTypeName = "NimbraAds";

    AdAvailability rewardedVideo = AdAvailability::Always();    // when a rewarded video is available
    AdAvailability interstitial = AdAvailability::Paced(30.0f); // when an interstitial is (pacing: real s)
    float rewardedVideoSeconds = 5.0f;    // countdown of a rewarded video; closing earlier forfeits the reward
    float interstitialSeconds = 3.0f;     // how long an interstitial card stays up by itself
    float interstitialSkipSeconds = 1.0f; // real seconds before the card's skip button works

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"rewardedVideo", &NimbraAdsConfig::rewardedVideo},
                               ConfigField{"interstitial", &NimbraAdsConfig::interstitial},
                               ConfigField{"rewardedVideoSeconds", &NimbraAdsConfig::rewardedVideoSeconds},
                               ConfigField{"interstitialSeconds", &NimbraAdsConfig::interstitialSeconds},
                               ConfigField{"interstitialSkipSeconds", &NimbraAdsConfig::interstitialSkipSeconds});
    }

    friend bool operator==(const NimbraAdsConfig&, const NimbraAdsConfig&) = default;
};

} // namespace game
