#pragma once
// The interstitials around the end of a match: which one shows before the results and after the score
// board, as the ad triggers configure them. Each call ends in its continuation, at once when no ad shows or
// when the ad closes. Main thread only.

#include <functional>

namespace game {

namespace MatchAds {

/// The time-out interstitial when one is ready, then the results; the results at once after a death.
void BeforeResults(bool dead, std::function<void()> showResults);
/// After the score board: the configured interstitial for a death or a time-out, then the continuation.
void AfterScoreBoard(bool dead, const std::function<void()>& continuation);

} // namespace MatchAds

} // namespace game
