/*
 * Settles for each end-of-match moment whether an interstitial comes first, and hands the
 * continuation either to the SDK call or runs it directly, so each path passes it on exactly once.
 */
#include "game/match/MatchAds.h"

#include <utility>

#include "game/boot/Config.h"
#include "game/config/AdTriggersConfig.h"
#include "game/services/Nimbra.h"

namespace game {

void MatchAds::BeforeResults(bool dead, std::function<void()> showResults)
{
    if (dead || !Nimbra::IsInterstitialAvailable()) {
        showResults();
        return;
    }
    Nimbra::ShowInterstitial(std::move(showResults), false, "AfterGameOver_TimesUp");
}

void MatchAds::AfterScoreBoard(bool dead, const std::function<void()>& continuation)
{
    // Null triggers mean no ad here, and the continuation runs at once.
    if (const AdTriggersConfig* ads = LoadedConfig<AdTriggersConfig>()) {
        if (ads->AfterScoreBoard_Death && dead) {
            Nimbra::ShowInterstitial(continuation, false, "AfterScoreBoard_Death");
            return;
        }
        if (ads->AfterScoreBoard_TimesUp && !dead) {
            Nimbra::ShowInterstitial(continuation, false, "AfterScoreBoard_TimesUp");
            return;
        }
    }
    continuation();
}

} // namespace game
