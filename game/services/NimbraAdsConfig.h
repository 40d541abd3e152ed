#pragma once
// The local SDK's own ad settings, read from the "NimbraAds" object of the remote-configuration payload.

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"
#include "game/services/AdAvailability.h"

namespace game {

struct NimbraAdsConfig {
    static constexpr std::string_view kTypeName = "NimbraAds";

    AdAvailability rewardedVideo = AdAvailability::Always(); // when a rewarded video is available
    // Pacing of interstitials (real s since the last one closed); a placement shown with its conditions
    // ignored skips it, and the per-match cap below.
    AdAvailability interstitial = AdAvailability::Paced(120.0f);
    int interstitialsPerMatch = 1; // interstitials shown between one game start and the next; 0 = no cap
    // Inventory, which no placement skips: none is loaded before this many finished games, and the next one
    // takes this many play seconds to load after one closes.
    int interstitialAfterGames = 3;
    float interstitialReloadSeconds = 120.0f;
    float rewardedVideoSeconds = 5.0f;    // countdown of a rewarded video; closing earlier forfeits the reward
    float interstitialSeconds = 3.0f;     // how long an interstitial card stays up by itself
    float interstitialSkipSeconds = 1.0f; // real seconds before the card's skip button works

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"rewardedVideo", &NimbraAdsConfig::rewardedVideo},
                               ConfigField{"interstitial", &NimbraAdsConfig::interstitial},
                               ConfigField{"interstitialsPerMatch", &NimbraAdsConfig::interstitialsPerMatch},
                               ConfigField{"interstitialAfterGames", &NimbraAdsConfig::interstitialAfterGames},
                               ConfigField{"interstitialReloadSeconds", &NimbraAdsConfig::interstitialReloadSeconds},
                               ConfigField{"rewardedVideoSeconds", &NimbraAdsConfig::rewardedVideoSeconds},
                               ConfigField{"interstitialSeconds", &NimbraAdsConfig::interstitialSeconds},
                               ConfigField{"interstitialSkipSeconds", &NimbraAdsConfig::interstitialSkipSeconds});
    }

    friend bool operator==(const NimbraAdsConfig&, const NimbraAdsConfig&) = default;
};

} // namespace game
