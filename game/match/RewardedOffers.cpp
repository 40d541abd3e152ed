#include "game/match/RewardedOffers.h"

#include <functional>

#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/MapConfig.h"
#include "game/config/StartBiggerGameOver.h"
#include "game/match/GameManager.h"
#include "game/match/HomeReports.h"
#include "game/match/SpawnManager.h"
#include "game/progression/MatchRecord.h"
#include "game/services/Nimbra.h"

namespace game {
namespace {

std::function<void()> SpawnForPlayer(int count)
{
    return [count] {
        if (SpawnManager* spawner = SpawnManager::Instance())
            spawner->SpawnPlayerAdditionalFromRV(count);
    };
}

/// The video when the offer is one, otherwise an interstitial shown whatever its conditions; grant follows
/// a watched video, or the interstitial in any case.
void Offer(bool asVideo, const char* placement, const std::function<void()>& grant)
{
    if (asVideo) {
        Nimbra::ShowRewardedVideo(
            [grant](bool watched) {
                if (watched)
                    grant();
            },
            placement);
    } else {
        Nimbra::ShowInterstitial(grant, true, placement);
    }
}

} // namespace

void RewardedOffers::RewardedDoubleXP()
{
    Nimbra::ShowRewardedVideo(
        [](bool watched) {
            GameManager* match = GameManager::Instance();
            if (!match)
                return;
            if (watched)
                MatchRecord::AddExperience(match->ExperienceEarned());
            match->doubleRewardClosed.Invoke(); // the results screen leaves when the video is over
        },
        "Double Reward");
}

void RewardedOffers::RewardedAdditionalMinion()
{
    HomeReports::TrackUseGetBigger(0);
    const GetBiggerConfig config = Constants().GetBiggerConfig;
    const bool asVideo = !config.IsBiggerABTest || config.IsFirstRewardRV;
    // The bigger second offer follows a granted first one: after the video only without the A/B test and
    // outside the lobby; after the interstitial whenever the test's type asks for it.
    const bool second =
        asVideo ? !config.IsBiggerABTest && config.Type == 1 && !Config<MapConfig>().UseLobby : config.Type == 1;
    const std::function<void()> spawn = SpawnForPlayer(Constants().RVAdditionalMinionCount);
    Offer(asVideo, "Additional Minions", [spawn, second] {
        spawn();
        if (GameManager* match = GameManager::Instance(); match && second)
            match->showSecondRVButton.Invoke();
    });
}

void RewardedOffers::RewardedBiggerAdditionalMinion()
{
    const GetBiggerConfig config = Constants().GetBiggerConfig;
    Offer(!config.IsBiggerABTest || config.IsSecondRewardRV, "Bigger Additional Minions",
          SpawnForPlayer(Constants().RVBiggerAdditionalMinionCount));
}

void RewardedOffers::GetLossMinions()
{
    const StartBiggerGameOver& offer = Config<StartBiggerGameOver>();
    SpawnForPlayer(offer.MinionCount)();
}

} // namespace game
