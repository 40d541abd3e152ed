/*
 * Finishes the ad inside Show, so its completion callback has run before Show returns.
 */
#include "game/services/InstantAdPresenter.h"
#include "game/services/HouseAd.h"

namespace game {

void InstantAdPresenter::Show(const std::shared_ptr<HouseAd>& ad)
{
    if (ad->Kind() == HouseAdKind::RewardedVideo && !_watch)
        ad->RequestClose();
    else
        ad->CompleteNow();
}

} // namespace game
