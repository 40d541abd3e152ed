#include "game/match/RewardedOffers.h"

#include <functional>

#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/StartBiggerGameOver.h"
#include "game/match/GameManager.h"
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
    const GetBiggerConfig config = Constants().GetBiggerConfig;
    Offer(!config.IsBiggerABTest || config.IsFirstRewardRV, "Additional Minions",
          SpawnForPlayer(Constants().RVAdditionalMinionCount));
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
